/*
 * Reads one arbitrary text as a pre-start reply for three games in turn, all feeding one digest.
 * An accepted reply must carry a play id and finite credit, and its spin settings go through the
 * shared check when present.
 */
#include "FuzzSupport.h"

#include <variant>

namespace {

void check(const SpinSettings &spin, fuzz::Digest &digest)
{
    fuzz::expectPoints(spin.autoBonus, "finite auto bonus");
    fuzz::expectPoints(spin.bonus, "finite bonus");
    fuzz::expectPoints(spin.margin, "finite margin");
    if (spin.user)
        fuzz::expectPoints(*spin.user, "finite target user");
    digest.add(spin.setting);
    digest.add(spin.autoBonus);
    digest.add(spin.bonus);
    digest.add(spin.margin);
    // A missing user is digested as -1, while the setting in effect is then asked for user 0, so
    // that call runs with or without a target.
    digest.add(spin.user.value_or(-1));
    digest.add(spin.userSetting);
    digest.add(spin.effectiveSetting(spin.user.value_or(0)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::replyText(data, size);
    fuzz::Digest digest;
    for (const QString &gameId : { gameid::LiveRoulette, gameid::SpinRoulette, gameid::ThreeWheel }) {
        const auto reply = readPreStartReply(text, gameId);
        // An unreadable or refused reply ends this game's turn, not the run, since the same text
        // may read differently for the next game.
        if (!reply)
            continue;
        if (const auto *refused = std::get_if<PreStartRefused>(&*reply)) {
            digest.add(refused->message);
            continue;
        }
        const auto &accepted = std::get<PreStartAccepted>(*reply);
        fuzz::expectPoints(accepted.credit, "finite credit");
        fuzz::expect(!accepted.playId.isEmpty(), "a play id");
        fuzz::expect(
            accepted.spin.has_value() == (gameId == gameid::SpinRoulette), "settings for the spin roulette only");
        digest.add(accepted.credit);
        digest.add(accepted.playId);
        digest.add(accepted.tripleGameId);
        if (accepted.spin)
            check(*accepted.spin, digest);
    }
    return 0;
}
