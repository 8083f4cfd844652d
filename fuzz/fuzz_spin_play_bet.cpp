/*
 * Reads arbitrary text as the reply to a spin bet, then carries an accepted reply one step
 * further. A refusal is digested and ends the run. An accepted reply has its credit and settings
 * checked, and its play id is put on a new ticket whose form fields must hold the same id.
 */
#include "FuzzSupport.h"

#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto reply = readSpinPlayBetReply(fuzz::replyText(data, size));
    if (!reply)
        return 0;
    fuzz::Digest digest;
    if (const auto *refused = std::get_if<SpinBetRefused>(&*reply)) {
        digest.add(refused->message);
        return 0;
    }
    const auto &accepted = std::get<SpinBetAccepted>(*reply);
    const SpinSettings &spin = accepted.settings;
    fuzz::expectPoints(accepted.credit, "finite credit");
    fuzz::expect(!accepted.playId.isEmpty(), "a play id");
    fuzz::expectPoints(spin.autoBonus, "finite auto bonus");
    fuzz::expectPoints(spin.bonus, "finite bonus");
    fuzz::expectPoints(spin.margin, "finite margin");
    if (spin.user)
        fuzz::expectPoints(*spin.user, "finite target user");
    digest.add(accepted.credit);
    digest.add(accepted.playId);
    digest.add(spin.setting);
    digest.add(spin.autoBonus);
    digest.add(spin.bonus);
    digest.add(spin.margin);
    // The digest shows -1 when no user is named; the next call uses 0 instead, so it is made
    // either way.
    digest.add(spin.user.value_or(-1));
    digest.add(spin.effectiveSetting(spin.user.value_or(0)));

    // The play id goes back on the next ticket.
    SpinTicket ticket { 1, QStringLiteral("2"), QList<double>(gameid::ticketSpotCount(gameid::SpinRoulette), 0.0),
        accepted.credit, accepted.playId, 0, 0 };
    const auto fields = spinPlayBetFields(ticket);
    // The fields are optional, so their presence is checked before they are read. The ticket's
    // stakes are all zero, one per spot, which leaves the play id as the part that varies in what
    // is sent back.
    fuzz::expect(fields.has_value(), "a ticket for every accepted play id");
    fuzz::expect(fields->value(QStringLiteral("uniqid")) == accepted.playId, "the play id sent back as read");
    digest.add(QString::fromLatin1(fields->encoded()));
    return 0;
}
