#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the client asks of the device besides display, network and storage.
class Device
{
public:
    virtual ~Device() = default;
    // Keeps the screen from dimming or sleeping while the application runs.
    virtual void keepAwake() = 0;
    // Opens an address in the external browser.
    virtual void openInBrowser(const QUrl &url) = 0;
    virtual void exitApplication() = 0;
};

class DesktopDevice final : public Device
{
public:
    ~DesktopDevice() override;
    void keepAwake() override;
    void openInBrowser(const QUrl &url) override;
    void exitApplication() override;

private:
    std::optional<uint> m_inhibitCookie;
};

// A uniform random source of reals in [0, 1).
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual double uniform() = 0;
};

class SystemRandom final : public RandomSource
{
public:
    double uniform() override;
};
