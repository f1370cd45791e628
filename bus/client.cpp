// The connection's thread: connect, tick, wait; try again after a failure.
#include "bus/client.h"

namespace varnik::bus {

namespace {

constexpr auto TickPeriod = std::chrono::milliseconds(50);
constexpr auto LongestTick = std::chrono::milliseconds(1000);
constexpr auto LongestRetry = std::chrono::seconds(5);
constexpr int KeepAliveSeconds = 10; // a dead client's will goes out within 15 s
constexpr int ConnectSeconds = 5;

} // namespace

BusClient::BusClient(BusAccess access, std::string clientId, bool cleanSession, ClientHooks hooks)
    : access_(std::move(access)), hooks_(std::move(hooks)),
      mqtt_(ServerUri(access_.url), clientId) {
    options_.set_clean_session(cleanSession);
    options_.set_keep_alive_interval(KeepAliveSeconds);
    options_.set_connect_timeout(ConnectSeconds);
    mqtt_.set_callback(*this);
}

BusClient::~BusClient() {
    Stop();
}

bool BusClient::Start(std::string *error) {
    auto tlsError = [this](const std::string &text) {
        std::lock_guard lock(mutex_);
        tlsError_ = text;
    };
    if (!MakeConnectOptions(access_, &options_, error, tlsError)) return false;
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void BusClient::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    Wake();
    thread_.join();
    if (connected_.exchange(false)) {
        try {
            mqtt_.disconnect()->wait_for(std::chrono::seconds(ConnectSeconds));
        } catch (const mqtt::exception &) {
            // Gone already: the broker then sends the last will, which is
            // the offline state just sent again.
        }
    }
}

void BusClient::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_one();
}

bool BusClient::Publish(const std::string &topic, const std::string &payload, bool retained,
                        void *context, mqtt::iaction_listener &done) {
    if (!connected_) return false;
    try {
        mqtt_.publish(mqtt::make_message(topic, payload, 1, retained), context, done);
        return true;
    } catch (const mqtt::exception &) {
        return false; // the connection went meanwhile; the message waits for the next
    }
}

bool BusClient::Subscribe(const std::string &topic) {
    if (!connected_) return false;
    try {
        mqtt_.subscribe(topic, 1);
        return true;
    } catch (const mqtt::exception &) {
        return false;
    }
}

void BusClient::Run() {
    while (!stopping_) {
        if (!connected_ && std::chrono::steady_clock::now() >= nextAttempt_) Connect();
        auto wait = hooks_.tick ? std::min(hooks_.tick(), LongestTick) : LongestTick;
        if (!connected_) wait = std::min(wait, TickPeriod); // the next attempt is looked for
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, wait, [this] { return woken_; });
        woken_ = false;
    }
}

void BusClient::Connect() {
    if (hooks_.will) {
        if (auto will = hooks_.will()) options_.set_will(std::move(*will));
    }
    {
        std::lock_guard lock(mutex_);
        tlsError_.clear();
    }
    try {
        const mqtt::token_ptr token = mqtt_.connect(options_);
        // Waited for in slices, so that a stop need not wait for a broker
        // that does not answer; an attempt the library leaves unanswered
        // is given up and made again.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(ConnectSeconds);
        while (!token->wait_for(TickPeriod)) {
            if (stopping_) return;
            if (std::chrono::steady_clock::now() >= until)
                throw mqtt::exception(MQTTASYNC_FAILURE,
                                      "no answer within " + std::to_string(ConnectSeconds) + " s");
        }
        connected_ = true;
        retry_ = std::chrono::seconds(1);
        Tell(true, "connected to " + BrokerText(access_.url));
        if (hooks_.connected) hooks_.connected();
    } catch (const mqtt::exception &e) {
        std::string tlsError;
        {
            std::lock_guard lock(mutex_);
            tlsError = tlsError_;
        }
        Tell(false, ConnectFailureText(access_, e.get_return_code(), e.get_error_str(), tlsError));
        nextAttempt_ = std::chrono::steady_clock::now() + retry_;
        retry_ = std::min(retry_ * 2, std::chrono::seconds(LongestRetry));
    }
}

void BusClient::Tell(bool connected, const std::string &text) {
    {
        std::lock_guard lock(mutex_);
        if (text == told_) return;
        told_ = text;
    }
    if (hooks_.status) hooks_.status(connected, text);
}

void BusClient::connection_lost(const std::string &cause) {
    connected_ = false;
    Tell(false, "lost the broker " + BrokerText(access_.url) + (cause.empty() ? "" : ": " + cause) +
                    "; trying again");
    Wake();
}

void BusClient::message_arrived(mqtt::const_message_ptr message) {
    if (hooks_.message) hooks_.message(message->get_topic(), message->get_payload_str());
}

} // namespace varnik::bus
