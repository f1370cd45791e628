// The connection's thread: connect, tick, wait; try again after a failure.
#include "bus/client.h"

#include <mqtt/properties.h>

namespace varnik::bus {

namespace {

constexpr auto TickPeriod = std::chrono::milliseconds(50);
constexpr auto LongestTick = std::chrono::milliseconds(1000);
constexpr auto LongestRetry = std::chrono::seconds(5);
constexpr int KeepAliveSeconds = 10; // a dead client's will goes out within 15 s
constexpr int ConnectSeconds = 5;
constexpr uint32_t SessionSeconds = 7 * 24 * 3600; // a kept session outlives a week away

// Whether a failed connection means the broker does not speak MQTT 5: it
// answered "unacceptable protocol version" (3.1.1's 1, 5's 0x84).
bool RefusesVersion5(const mqtt::exception &e) {
    return e.get_return_code() == 1 || e.get_reason_code() == mqtt::UNSUPPORTED_PROTOCOL_VERSION ||
           e.get_return_code() == mqtt::UNSUPPORTED_PROTOCOL_VERSION;
}

// A refused connection's code as MQTT 3.1.1 numbers it (2 client id, 3
// server unavailable, 4 user or password, 5 not authorized), from either
// version's answer.
int ConnackCode(const mqtt::exception &e) {
    for (const int code : {e.get_reason_code(), e.get_return_code()}) {
        switch (code) {
        case mqtt::CLIENT_IDENTIFIER_NOT_VALID: return 2;
        case mqtt::SERVER_UNAVAILABLE:
        case mqtt::SERVER_BUSY: return 3;
        case mqtt::BAD_USER_NAME_OR_PASSWORD: return 4;
        case mqtt::NOT_AUTHORIZED: return 5;
        default: break;
        }
    }
    return e.get_return_code();
}

} // namespace

BusClient::BusClient(BusAccess access, std::string clientId, bool cleanSession, ClientHooks hooks)
    : access_(std::move(access)), hooks_(std::move(hooks)), serverUri_(ServerUri(access_.url)),
      clientId_(std::move(clientId)), cleanSession_(cleanSession) {
    options_.set_keep_alive_interval(KeepAliveSeconds);
    options_.set_connect_timeout(ConnectSeconds);
    MakeClient();
}

// The library's client for the version to speak, with the options that
// version takes; a kept session is kept for a week under MQTT 5.
void BusClient::MakeClient() {
    mqtt_.reset();
    const int version = version_;
    mqtt::create_options create(version == 5 ? MQTTVERSION_5 : MQTTVERSION_DEFAULT);
    mqtt_ = std::make_unique<mqtt::async_client>(serverUri_, clientId_, create);
    mqtt_->set_callback(*this);
    if (version == 5) {
        options_.set_mqtt_version(MQTTVERSION_5);
        options_.set_clean_start(cleanSession_);
        mqtt::properties properties;
        if (!cleanSession_)
            properties.add({mqtt::property::SESSION_EXPIRY_INTERVAL, SessionSeconds});
        options_.set_properties(std::move(properties));
    } else {
        options_.set_mqtt_version(MQTTVERSION_3_1_1);
        options_.set_properties(mqtt::properties());
        options_.set_clean_session(cleanSession_);
    }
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
    Disconnect();
}

void BusClient::Disconnect() {
    if (!connected_.exchange(false)) return;
    try {
        mqtt_->disconnect()->wait_for(std::chrono::seconds(ConnectSeconds));
    } catch (const mqtt::exception &) {
        // Gone already: the broker then sends the last will, which is
        // the offline state just sent again.
    }
}

void BusClient::Reconnect() {
    reconnect_ = true;
    Wake();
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
        mqtt_->publish(mqtt::make_message(topic, payload, 1, retained), context, done);
        return true;
    } catch (const mqtt::exception &) {
        return false; // the connection went meanwhile; the message waits for the next
    }
}

bool BusClient::Subscribe(const std::string &topic) {
    if (!connected_) return false;
    try {
        // Waited for, so that what is published after the hook returns
        // reaches this subscriber; bounded like a connection attempt.
        return mqtt_->subscribe(topic, 1)->wait_for(std::chrono::seconds(ConnectSeconds));
    } catch (const mqtt::exception &) {
        return false;
    }
}

void BusClient::Run() {
    while (!stopping_) {
        if (reconnect_.exchange(false) && connected_) {
            Disconnect();
            if (hooks_.ended) hooks_.ended();
        }
        if (ended_.exchange(false) && hooks_.ended) hooks_.ended();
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
        const mqtt::token_ptr token = mqtt_->connect(options_);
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
        if (version_ == 5 && RefusesVersion5(e)) {
            version_ = 4; // tried again at once in 3.1.1
            MakeClient();
            return;
        }
        std::string tlsError;
        {
            std::lock_guard lock(mutex_);
            tlsError = tlsError_;
        }
        Tell(false, ConnectFailureText(access_, ConnackCode(e), e.get_error_str(), tlsError));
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
    ended_ = true; // before connected_: the next attempt hears of the end first
    connected_ = false;
    Tell(false, "lost the broker " + BrokerText(access_.url) + (cause.empty() ? "" : ": " + cause) +
                    "; trying again");
    Wake();
}

void BusClient::message_arrived(mqtt::const_message_ptr message) {
    if (hooks_.message) hooks_.message(message->get_topic(), message->get_payload_str());
}

} // namespace varnik::bus
