// Renders the client's screens in their main states to PNG files, offscreen, so a person
// can look at what a player sees: arcade-screenshots OUTDIR
#include "ClientHarness.h"

#include "net/AccountEndpoints.h"

#include "ui/Art.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <functional>

namespace {

const QString Accepted = QStringLiteral(
    R"({"status":true,"gameversion":"1.65","userid":7,"usercredit":12500.75,"api_token":"t","useragent":"a",
        "userstocke":"s","welcome_message":"Welcome to the arcade! New tables open every minute.",
        "updatedBuild_name_apk":"arcade-1.65"})");

struct Shot {
    const char *file;
    std::function<void(ClientHarness &)> prepare;
};

void fillLogin(ClientHarness &h)
{
    h.field(QStringLiteral("login.userName"))->setText(QStringLiteral("demo"));
    h.field(QStringLiteral("login.password"))->setText(QStringLiteral("demo1234"));
}

const Shot Shots[] = {
    {"01-splash.png", [](ClientHarness &h) { h.app->start(); h.scheduler.advance(1800); }},
    {"02-login-empty.png", [](ClientHarness &h) { h.startToLogin(); }},
    {"03-login-filled-remember.png",
     [](ClientHarness &h) {
         h.startToLogin();
         fillLogin(h);
         h.click(QStringLiteral("login.remember"));
         h.element(QStringLiteral("login.loginButton"))->hoverEnter();
     }},
    {"04-login-error.png",
     [](ClientHarness &h) {
         h.startToLogin();
         fillLogin(h);
         h.click(QStringLiteral("login.loginButton"));
         h.api.reply(endpoint::Login, QStringLiteral(R"({"status":false,"message":"Invalid Password"})"));
     }},
    {"05-login-update.png",
     [](ClientHarness &h) {
         h.startToLogin();
         fillLogin(h);
         h.click(QStringLiteral("login.loginButton"));
         h.api.reply(endpoint::Login, QStringLiteral(R"({"status":true,"gameversion":"1.70","updatedBuild_name_apk":"arcade-1.70"})"));
     }},
    {"06-lobby.png",
     [](ClientHarness &h) {
         h.startToLogin();
         fillLogin(h);
         h.click(QStringLiteral("login.loginButton"));
         h.api.reply(endpoint::Login, Accepted);
     }},
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    loadGameFonts();
    QApplication::setFont(art::gameFont(16));
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    QDir().mkpath(out.path());
    int failures = 0;
    for (const Shot &shot : Shots) {
        ClientHarness h;
        shot.prepare(h);
        QApplication::processEvents();
        const QString path = out.filePath(QString::fromLatin1(shot.file));
        const bool saved = h.stage.render().save(path);
        failures += !saved;
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    }
    return failures ? 1 : 0;
}
