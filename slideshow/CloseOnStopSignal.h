#pragma once

#include <QList>
#include <QObject>

class MainWindow;
class StopSignalNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C, a closed terminal) end the program
// as closing its main window does: running jobs end, the project and the settings are saved,
// then the event loop ends; the close opens no box (MainWindow::closeBySignal). An open dialog or
// menu is closed first, as Escape would, and its caller goes on before the window closes; a signal
// before the window holds its project waits for it. Once the window closes, later signals are
// dropped until the process ends. Signals that a crash reporter handles stay its own.
class CloseOnStopSignal : public QObject
{
    Q_OBJECT

public:
    explicit CloseOnStopSignal(QObject* parent = nullptr);
    ~CloseOnStopSignal() override;

    // The signals taken over.
    QList<int> watched() const;

private:
    // A signal while a close waits for a dialog or the window, or once it closes, adds nothing.
    void onSignal();
    void closeProgram();
    void waitThenClose(int delayMs);
    // The main window once it holds its project: before, the close would empty the autosave.
    static MainWindow* readyWindow();

    StopSignalNotifier* m_notifier = nullptr;
    bool m_waiting = false;
    bool m_closed = false;
};
