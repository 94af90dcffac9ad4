#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

// Turns stop requests sent to the process (SIGTERM, SIGINT, SIGHUP or others) into a Qt signal in
// the thread that made the notifier: the handler only writes the signal's number into a pipe,
// which a socket notifier reads. Only signals still at their default action are taken over, so a
// handler installed before (a crash reporter's) and an ignored signal (nohup) stay as they are.
// One notifier at a time; the destructor puts the earlier actions back.
class StopSignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit StopSignalNotifier(const QList<int>& signalNumbers, QObject* parent = nullptr);
    ~StopSignalNotifier() override;

    // The signals taken over.
    QList<int> watched() const { return m_watched; }
    // From now on the watched signals are taken and dropped, also once the notifier is gone: the
    // process is on its way out. A program started later gets their default action.
    void dropFromNowOn();

signals:
    void received(int signalNumber);

private:
    void readPipe();
    void restore();

    QList<int> m_watched;
    QSocketNotifier* m_notifier = nullptr;
};
