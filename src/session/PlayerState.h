#pragma once

#include "rules/Version.h"

#include <QString>

// The logged-in user, one instance for the life of the application. Every entry to the
// login screen resets the fields that have a default; the others keep their last value
// until they are written again.
struct PlayerState {
    static inline const QString VersionNo = QString::fromLatin1(arcade::rules::ClientVersion);
    static inline const QString Dev = QStringLiteral("2");

    double balancePoints = 0;
    QString user_name; // "QX" + the typed name; kept until the next login submit
    double uid = 0; // kept until the next login reply
    QString api;
    QString agent_id = QStringLiteral("aaa");
    QString stock_id = QStringLiteral("bbb");
    QString welcomeMsg;
    QString updatedBuild;
    QString version_no = VersionNo;
    QString dev = Dev;
    QString store_id;
    QString server_ip;
    bool muteSound = false;

    // Launch values of the roulette games.
    QString gameID;
    int roulettePort = defaultRoulettePort();
    int roulGameTimer = 0;
    QString nextDrawTime;

    bool betPlaced = false;

    // The live roulette's feed port, from the game catalogue.
    static int defaultRoulettePort();

    // Back to the defaults of a new login, keeping what is not reset.
    void reset(const QString &serverHost);
};
