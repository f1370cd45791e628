// The trends window's exports: the charts as an image with a title that says
// what they show, and the rows or subgroups in view as CSV.
#include "panel/connection.h"
#include "panel/help.h"
#include "rte/panel.h"
#include "rte/popup.h"
#include "rte/trend.h"
#include "rte/utility.h"
#include "trends/export.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/trends_window.h"
#include "trends/window.h"

namespace varnik::trends {

using namespace rte;
using namespace spc;

namespace {

std::string AskForExport(const char *name, const char *types, const char *title) {
    return AskForFile("folders/exports", ClockTime(name), types, title, FileButtonSave);
}

// The size the image is exported at: the window's, or width * 10000 + height.
constexpr int SizeUnit = 10000;

} // namespace

// Why nothing may be written to the file: the recordings shown and the file
// that REC writes are left alone.
std::string TrendsWindow::Untouchable(const std::string &path) const {
    for (const Opened *opened : {&recording_, &overlay_})
        for (const std::string &file : opened->paths)
            if (SameFile(path, file)) return "is a recording opened here: choose another file";
    if (panel::conn.rec_fd >= 0 && SameFile(path, panel::conn.rec_name))
        return "is the file that REC is writing: choose another file";
    return {};
}

void TrendsWindow::ExportPng() {
    const std::string path = AskForExport("trends-%Y-%m-%d-%H%M%S.png", "*.png", "export image");
    if (path.empty()) return;
    int size = 0;
    GetCtrlVal(trends_panel, id::TrendsPngSize, &size);
    if (const std::string why = Untouchable(path); !why.empty())
        Warn("IMAGE NOT SAVED", path, why);
    else if (SaveTrendImage(trends_panel, id::TrendChart, ImageTitle(), path.c_str(),
                            size / SizeUnit, size % SizeUnit) != 0)
        Warn("IMAGE NOT SAVED", path, "cannot write the file");
}

// Raw readings as a REC file; subgroups as their table.
void TrendsWindow::ExportCsv() {
    const bool subgroups = charts_.subgroups != nullptr;
    const std::string path =
        AskForExport(subgroups ? "subgroups-%Y-%m-%d-%H%M%S.csv" : "trends-%Y-%m-%d-%H%M%S.csv",
                     "*.csv", subgroups ? "export subgroups" : "export values");
    if (path.empty()) return;
    std::string why = Untouchable(path);
    if (why.empty() && subgroups)
        why = ExportSubgroups(charts_, *shown_->Data(), InView(), path);
    else if (why.empty())
        why = ExportRows(*shown_, InView(), path);
    if (!why.empty()) Warn("VALUES NOT SAVED", path, why);
}

int CBF_TrendsExportPng(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsPng);
    if (event == EventCommit) TheWindow().ExportPng();
    return 0;
}

int CBF_TrendsExportCsv(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsCsv);
    if (event == EventCommit) TheWindow().ExportCsv();
    return 0;
}

int CBF_TrendsPngSize(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsPngSize);
    return 0;
}

} // namespace varnik::trends
