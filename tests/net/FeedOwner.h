/*
 * Collects a feed socket's callbacks so that a test can check them. handlers() gives the socket
 * three lambdas; each records what it was told first and then runs the test's hook if one is set,
 * so a hook that closes or destroys the socket finds the call already counted.
 */
#pragma once

#include "net/FeedSocket.h"

#include <QByteArrayList>

#include <functional>
#include <ostream>
#include <vector>

// The owner of a feed socket in a test: what the socket told it, and hooks for its reactions.
struct FeedOwner {
    struct Ending {
        FeedState state;
        FeedFailure failure;
        bool operator==(const Ending &) const = default;
        friend void PrintTo(const Ending &ending, std::ostream *out)
        {
            *out << "{state " << int(ending.state) << ", failure " << int(ending.failure) << '}';
        }
    };

    int opened = 0;
    QByteArrayList messages;
    std::vector<Ending> endings;
    std::function<void()> onOpened;
    std::function<void(const QByteArray &)> onMessage;
    std::function<void()> onEnded;

    int calls() const { return opened + int(messages.size()) + int(endings.size()); }

    // The lambdas capture this, so the owner must stay at its address and outlive the last
    // callback.
    FeedSocket::Handlers handlers()
    {
        return {
            [this] {
                ++opened;
                if (onOpened)
                    onOpened();
            },
            [this](const QByteArray &message) {
                messages.append(message);
                if (onMessage)
                    onMessage(message);
            },
            [this](FeedState state, FeedFailure failure) {
                endings.push_back({ state, failure });
                if (onEnded)
                    onEnded();
            },
        };
    }
};
