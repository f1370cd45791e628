#include "rte/rfc2217.h"

namespace varnik::rte::rfc2217 {

namespace {

// The options the client does itself, and the ones it wants the server to do.
bool LocalWanted(uint8_t option) {
    return option == Binary || option == SuppressGoAhead || option == ComPortOption;
}

bool RemoteWanted(uint8_t option) {
    return option == Binary || option == SuppressGoAhead;
}

std::string OptionCommand(uint8_t command, uint8_t option) {
    return {static_cast<char>(Iac), static_cast<char>(command), static_cast<char>(option)};
}

// IAC SB COM-PORT-OPTION command value IAC SE, IAC in the value doubled.
std::string ComPortCommand(uint8_t command, std::string_view value) {
    return OptionCommand(Sb, ComPortOption) + static_cast<char>(command) + Escape(value) +
           static_cast<char>(Iac) + static_cast<char>(Se);
}

std::string Byte(uint8_t value) {
    return std::string(1, static_cast<char>(value));
}

// An answer to one of the client's offers or requests, or a request of the
// server's own: `on` the state now, `asked` whether the client's opening
// offer waits for this answer. Returns whether the option is on afterwards
// and whether the client must confirm it (a change the client did not ask
// for is answered; an answer is not).
struct Turn {
    bool on;
    bool confirm;
};

Turn Answer(bool wanted, bool agree, bool on, bool asked) {
    if (agree) {
        if (!wanted) return {false, true}; // refused: WONT or DONT
        return {true, !on && !asked};
    }
    return {false, on && !asked}; // an option turned off is confirmed once
}

} // namespace

std::string Escape(std::string_view data) {
    std::string out;
    out.reserve(data.size() + 4);
    for (const char c : data) {
        out += c;
        if (static_cast<uint8_t>(c) == Iac) out += c;
    }
    return out;
}

std::string Offers() {
    return OptionCommand(Will, Binary) + OptionCommand(Do, Binary) +
           OptionCommand(Will, SuppressGoAhead) + OptionCommand(Do, SuppressGoAhead) +
           OptionCommand(Will, ComPortOption);
}

std::string SetLine(const LineSettings &line) {
    const std::string baud = {static_cast<char>(line.baud >> 24),
                              static_cast<char>(line.baud >> 16), static_cast<char>(line.baud >> 8),
                              static_cast<char>(line.baud)};
    return ComPortCommand(SetBaudrate, baud) + ComPortCommand(SetDatasize, Byte(line.dataBits)) +
           ComPortCommand(SetParity, Byte(line.parity)) +
           ComPortCommand(SetStopsize, Byte(line.stopBits)) +
           ComPortCommand(SetControl, Byte(line.control));
}

std::string Purge(uint8_t buffers) {
    return ComPortCommand(PurgeData, Byte(buffers));
}

Decoder::Decoder() {
    for (const uint8_t option : {Binary, SuppressGoAhead, ComPortOption})
        localAsked_.set(option);
    for (const uint8_t option : {Binary, SuppressGoAhead})
        remoteAsked_.set(option);
}

std::string Decoder::Take(std::string_view bytes, std::string *data) {
    std::string reply;
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        switch (state_) {
        case Data:
            if (b == Iac)
                state_ = Command;
            else
                *data += c;
            break;
        case Command:
            state_ = Data;
            if (b == Iac) {
                *data += c; // a doubled IAC is one data byte
            } else if (b >= Will && b <= Dont) {
                command_ = b;
                state_ = Option;
            } else if (b == Sb) {
                sub_.clear();
                state_ = Sub;
            } // NOP, GA, a stray SE and the like carry nothing for the line
            break;
        case Option:
            Negotiate(command_, b, &reply);
            state_ = Data;
            break;
        case Sub:
            if (b == Iac)
                state_ = SubIac;
            else if (sub_.size() < 64) // no answer of the server's is longer
                sub_ += c;
            break;
        case SubIac:
            if (b == Iac) {
                if (sub_.size() < 64) sub_ += c;
                state_ = Sub;
            } else if (b == Se) {
                Subnegotiation();
                state_ = Data;
            } else {
                // A command inside a subnegotiation ends it unfinished; the
                // command counts as if it came after IAC.
                state_ = Command;
                const char again[] = {static_cast<char>(b)};
                reply += Take(std::string_view(again, 1), data);
            }
            break;
        }
    }
    return reply;
}

void Decoder::Negotiate(uint8_t command, uint8_t option, std::string *reply) {
    const bool agree = command == Will || command == Do;
    if (command == Do || command == Dont) {
        // The server asks the client to do an option, or not.
        const Turn turn = Answer(LocalWanted(option), agree, localOn_[option], localAsked_[option]);
        localOn_[option] = turn.on;
        localAsked_[option] = false;
        if (option == ComPortOption) comPort_ = turn.on ? Agreed : Refused;
        if (turn.confirm) *reply += OptionCommand(turn.on ? Will : Wont, option);
        return;
    }
    // The server offers to do an option, or stops doing it.
    const Turn turn = Answer(RemoteWanted(option), agree, remoteOn_[option], remoteAsked_[option]);
    remoteOn_[option] = turn.on;
    remoteAsked_[option] = false;
    if (turn.confirm) *reply += OptionCommand(turn.on ? Do : Dont, option);
}

void Decoder::Subnegotiation() {
    if (sub_.size() < 2 || static_cast<uint8_t>(sub_[0]) != ComPortOption) return;
    const auto command = static_cast<uint8_t>(sub_[1]);
    const std::string_view value = std::string_view(sub_).substr(2);
    if (command == ServerOffset + FlowcontrolSuspend) suspended = true;
    if (command == ServerOffset + FlowcontrolResume) suspended = false;
    if (command < ServerOffset || value.empty()) return;
    const auto first = static_cast<uint8_t>(value[0]);
    switch (command - ServerOffset) {
    case SetBaudrate:
        if (value.size() == 4) {
            uint32_t rate = 0;
            for (const char c : value)
                rate = rate << 8 | static_cast<uint8_t>(c);
            baud = rate;
        }
        break;
    case SetDatasize: dataBits = first; break;
    case SetParity: parity = first; break;
    case SetStopsize: stopBits = first; break;
    case SetControl: control = first; break;
    case NotifyLinestate: lineState = first; break;
    case NotifyModemstate: modemState = first; break;
    default: break;
    }
}

bool Decoder::LineAnswered() const {
    return baud && dataBits && parity && stopBits && control;
}

LineSettings Decoder::AnsweredLine() const {
    return {baud.value_or(0), dataBits.value_or(0), parity.value_or(0), stopBits.value_or(0),
            control.value_or(0)};
}

} // namespace varnik::rte::rfc2217
