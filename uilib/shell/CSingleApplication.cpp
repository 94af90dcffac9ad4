/*
 * Wraps QApplication with a SingleInstanceChannel child that finds out whether another instance
 * runs, sends it text, and relays text received from later starts as messageReceived.
 */
#include "uilib/shell/CSingleApplication.h"

#include "platform/SingleInstanceChannel.h"

CSingleApplication::CSingleApplication(int& argc, char** argv, const QString& id)
    : QApplication(argc, argv), m_channel(new SingleInstanceChannel(id, this))
{
    // The channel's incoming text is forwarded unchanged, so listeners only need to know this
    // class.
    connect(m_channel, &SingleInstanceChannel::messageReceived, this,
            &CSingleApplication::messageReceived);
}

CSingleApplication::~CSingleApplication() = default;

bool CSingleApplication::isRunning()
{
    return m_channel->isRunning();
}

bool CSingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    return m_channel->sendMessage(message, timeoutMs);
}
