#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace arcade::server {

class ControlService;

// How a faulted game request is answered. Garbage, Empty, Huge, Status500 and Silent stand in
// for the endpoint, so the request books nothing; Html and Lost let the endpoint run, so its
// bookings stand, and then spoil only the reply: Html sends the real reply as text/html, Lost
// sends garbage in its place (the reply the client never got to read).
enum class FaultMode { None, Garbage, Empty, Huge, Html, Status500, Silent, Lost };

std::optional<FaultMode> faultModeNamed(const QString &name);
const char *faultModeName(FaultMode mode);
// True for modes under which the endpoint runs before the reply is spoiled.
bool endpointRunsUnder(FaultMode mode);

// Faults that tests ask for on the game port, by request path or "*" for every game path. A
// fault applies to requests whose token was accepted: an expired login is still answered as one.
class FaultDesk
{
public:
    static constexpr auto AnyPath = "*";

    // count 0: until the path's fault is set again; mode None removes it ("*" with None removes
    // every fault).
    void set(const QString &path, FaultMode mode, int count);
    // The fault for one request on 'path', counted as used; None when no fault applies. A fault
    // on the exact path wins over one on "*".
    FaultMode take(const QString &path);

    // set-fault.
    void addControlActions(ControlService &control);

private:
    struct Rule {
        FaultMode mode = FaultMode::None;
        int remaining = 0; // 0: no limit
    };

    QHash<QString, Rule> m_rules;
};

} // namespace arcade::server
