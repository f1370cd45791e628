// The board's tiles and the line above them, drawn from what the plant
// holds: on the window's timer, when something came or once a second for the
// times the tiles tell.
#include "board/board_state.h"
#include "board/ids.h"
#include "board/sensor_tile.h"
#include "board/tile_words.h"
#include "board/window.h"
#include "bus/state_text.h"
#include "rte/panel.h"
#include "rte/tiles.h"
#include "rte/utility.h"

#include <set>

namespace varnik::board {

using namespace rte;

namespace {

// With a timer tick of 0.25 s, a board on which nothing changes is drawn again at about every
// fourth tick.
constexpr double WholeRefresh = 1.0; // seconds: the times on the tiles move on

// The sensors in short: how many, at how many sites, and which need a look.
struct Tally {
    size_t sensors = 0, alarming = 0, lost = 0, offline = 0;
    // A set, so that three sensors at sites A, A and B count as two sites.
    std::set<std::string> sites;

    void Add(const bus::SensorSummary &s) {
        ++sensors;
        sites.insert(s.site);
        // The tests are made separately and not as alternatives, so one sensor may add to more
        // than one count, and the counts need not sum up to `sensors`.
        alarming += Alarming(s);
        lost += IsState(s, bus::SensorState::Lost);
        offline += IsState(s, bus::SensorState::Offline);
    }
    // Kinds with a count of zero are left out: five sensors at two sites, one alarming and two
    // lost, give "5 sensors at 2 sites: 1 alarming, 2 lost". The first kind named brings the
    // colon, the later ones a comma.
    std::string Text(const std::string &root) const {
        if (sensors == 0)
            return "no sensor found yet under " +
                   (root.empty() ? std::string("the broker's topics") : root);
        std::string text = std::to_string(sensors) + (sensors == 1 ? " sensor" : " sensors") +
                           " at " + std::to_string(sites.size()) +
                           (sites.size() == 1 ? " site" : " sites");
        std::string need;
        auto add = [&](size_t n, const char *what) {
            if (n > 0) need += (need.empty() ? ": " : ", ") + std::to_string(n) + " " + what;
        };
        add(alarming, "alarming");
        add(lost, "lost");
        add(offline, "offline");
        return text + need;
    }
};

// A URL without a topic stands for everything at the broker, so it shows "/#" alone; the topic
// "varnik/v1" shows "/varnik/v1/#".
std::string FilterText(const bus::BusUrl &url) {
    return bus::BrokerText(url) + "/" + (url.topic.empty() ? "#" : url.topic + "/#");
}

// Needs a watcher, which RefreshBoard has checked before it calls this. A broker counts as lost
// only when `lostSince` is set; one that is merely not connected yet shows its connection text
// instead. RefreshBoard sets `brokerLost` by the same test, so line and tiles agree.
std::string SourceText(const bus::PlantStatus &status, const Tally &tally) {
    const bus::BusUrl &url = state.watcher->Url();
    std::string text = "BOARD " + FilterText(url) + ": ";
    if (!status.connected && status.lostSince)
        text += "broker lost since " + ShortTime(*status.lostSince, bus::Clock::now()) + " (" +
                status.connection + "), the sensors as last known; ";
    else
        text += status.connection + "; ";
    text += tally.Text(url.topic);
    if (status.refused > 0) text += "; " + std::to_string(status.refused) + " messages refused";
    if (status.leftOut > 0)
        text += "; " + std::to_string(status.leftOut) + " messages of sensors beyond the first " +
                std::to_string(bus::MaxBoardSensors) + " left out";
    return text;
}

} // namespace

void RefreshBoard() {
    int shown = 0;
    if (board_panel <= 0 || GetPanelAttribute(board_panel, AttrVisible, &shown) < 0) return;
    if (!state.watcher) {
        SetCtrlVal(board_panel, id::BoardSource,
                   "Write the broker and topics above (mqtt://HOST/varnik/v1/#) and press WATCH.");
        return;
    }
    const bus::Plant &plant = state.watcher->Sensors();
    // Read before the sensors are walked. Should the plant change in between, `shown` holds the
    // older number and the next tick draws again, so the change is not missed.
    const uint64_t version = plant.Version();
    const double now = Timer();
    // A hidden window returns before `shown` and `drawn` are updated, so what came meanwhile still
    // counts as new at the first tick after it is shown.
    if (!shown || (version == state.shown && now - state.drawn < WholeRefresh)) return;
    state.shown = version;
    state.drawn = now;
    const bus::PlantStatus status = plant.Status();
    // Taken once for the whole board, so that all tiles tell their times from the same moment.
    const TileClock clock{bus::Clock::now(), std::chrono::steady_clock::now(),
                          !status.connected && status.lostSince.has_value()};
    std::vector<rte::Tile> tiles;
    tiles.reserve(status.sensors);
    state.sensors.clear();
    state.baselines.clear();
    Tally tally;
    // Tile, topic and baseline are added in the same step, which keeps the three lists in one
    // order. Leaving a sensor out of just one of them would make a click open the wrong sensor.
    plant.ForEach([&](const bus::SensorSummary &s) {
        tiles.push_back(SensorTile(s, clock));
        state.sensors.push_back(s.Topic());
        state.baselines.push_back(s.baseline);
        tally.Add(s);
    });
    SetTiles(board_panel, id::BoardTiles, std::move(tiles));
    SetCtrlVal(board_panel, id::BoardSource, SourceText(status, tally).c_str());
}

} // namespace varnik::board
