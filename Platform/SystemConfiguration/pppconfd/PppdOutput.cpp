/*
 * Keeps a PppLinkState up to date from two sources that may report the same facts in either order:
 * pppd's log lines through applyPppdLine and the events of its ip-up and ip-down scripts through
 * applyHookEvent. Both return true only for a real change, so a repeated report is silent. Phase
 * changes from either source go through setPhase, and addresses and interface names are checked
 * before they are stored.
 */
#include "PppdOutput.h"

#include "PppMessages.h"

#include <arpa/inet.h>

#include <sstream>

namespace sc {

namespace {

bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// The dotted address that ends a line, checked; "" when there is none.
std::string lastAddress(const std::string& line) {
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) last = word;
    in_addr parsed;
    return inet_pton(AF_INET, last.c_str(), &parsed) == 1 ? last : std::string();
}

bool isPlainInterfaceName(const std::string& name) {
    // Linux interface names hold at most 15 characters and a terminator.
    if (name.empty() || name.size() >= 16) return false;
    for (unsigned char c : name)
        if (!isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

bool setIfChanged(std::string& field, const std::string& value) {
    // An empty value means that the report had nothing valid to say, so it never erases what is
    // known.
    if (value.empty() || field == value) return false;
    field = value;
    return true;
}

// A link on its way down never comes back up: news of its coming up that arrives late (pppd's
// output not read yet, an ip-up script still running when the stop came) changes nothing.
bool setPhase(PppLinkState& state, uint32_t phase) {
    // Relies on PPP_TERMINATE being numbered above the phases of a link coming up; a move to that
    // phase or a higher one stays possible while ending.
    const bool ending = state.phase == PPP_TERMINATE || state.phase == PPP_DISCONNECTLINK;
    if (state.phase == phase || (ending && phase < PPP_TERMINATE)) return false;
    state.phase = phase;
    return true;
}

}  // namespace

bool applyHookEvent(const fnd::PlistValue& event, PppLinkState& state) {
    auto address = [&](const char* key) {
        const fnd::PlistValue* value = event.find(key);
        return value ? lastAddress(value->stringValue()) : std::string();
    };
    const fnd::PlistValue* kind = event.find("Event");
    if (!kind) return false;
    if (kind->stringValue() == "down") return setPhase(state, PPP_TERMINATE);
    if (kind->stringValue() != "up") return false;
    bool changed = false;
    if (const fnd::PlistValue* name = event.find("Interface"); name && isPlainInterfaceName(name->stringValue()))
        changed = setIfChanged(state.interfaceName, name->stringValue());
    // The call stands left of the || so that it runs even if something has changed already; the
    // other order would skip the update.
    changed = setIfChanged(state.localAddress, address("Local")) || changed;
    changed = setIfChanged(state.remoteAddress, address("Remote")) || changed;
    std::vector<std::string> dns;
    for (const auto& server : event.find("DNS") ? event.find("DNS")->arrayValue() : fnd::PlistValue::Array{})
        if (std::string checked = lastAddress(server.stringValue()); !checked.empty()) dns.push_back(checked);
    // The event's list replaces the known servers as a whole, while log lines add one at a time.
    // An event without a valid server keeps the old list.
    if (!dns.empty() && dns != state.dns) {
        state.dns = dns;
        changed = true;
    }
    return setPhase(state, PPP_RUNNING) || changed;
}

bool applyPppdLine(const std::string& line, PppLinkState& state) {
    if (startsWith(line, "Serial connection established")) return setPhase(state, PPP_ESTABLISH);
    if (startsWith(line, "Using interface ")) {
        // The prefix is 16 characters long, so "Using interface ppp0" leaves "ppp0".
        std::string name = line.substr(16);
        while (!name.empty() && isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        return isPlainInterfaceName(name) && setIfChanged(state.interfaceName, name);
    }
    if (startsWith(line, "Connect: ")) return setPhase(state, PPP_ESTABLISH);
    if (line.find("authentication succeeded") != std::string::npos) return setPhase(state, PPP_NETWORK);
    // The two spaces are in pppd's own output, which aligns this line with the "remote IP address"
    // one.
    if (startsWith(line, "local  IP address")) {
        bool changed = setIfChanged(state.localAddress, lastAddress(line));
        return setPhase(state, PPP_RUNNING) || changed;
    }
    if (startsWith(line, "remote IP address")) return setIfChanged(state.remoteAddress, lastAddress(line));
    if (startsWith(line, "primary   DNS address") || startsWith(line, "secondary DNS address")) {
        const std::string address = lastAddress(line);
        if (address.empty()) return false;
        // A peer may name the same server as primary and secondary; it is listed once.
        for (const auto& known : state.dns)
            if (known == address) return false;
        state.dns.push_back(address);
        return true;
    }
    if (startsWith(line, "Terminating on signal") || startsWith(line, "Modem hangup") ||
        startsWith(line, "Connection terminated"))
        return setPhase(state, PPP_TERMINATE);
    return false;
}

}  // namespace sc
