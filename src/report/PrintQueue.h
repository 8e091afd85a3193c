#pragma once
// A printer's queue on the print server (CUPS), as far as handing a job to it goes: whether the
// queue is there, takes jobs and is running, and whether the last job was taken.
//
//   const report::QueueState q = report::queueState(printer.printerName());
//   if (q.status != report::QueueState::Ready) tell(report::queueProblemText(q, name));

#include <QString>

namespace report {

struct QueueState {
    enum Status {
        Ready,       // takes jobs and prints them (idle or busy)
        Missing,     // the server knows no printer of that name (removed, renamed)
        Rejecting,   // the queue refuses new jobs
        Stopped,     // the queue takes jobs but prints none until it is started again
        Unreachable, // the print server does not answer
    };
    Status status = Ready;
    QString detail; // the server's own words (state message, reasons, error), for the log
};

// Asks the print server about the queue `printer` (a name of QPrinterInfo; "name/instance"
// names the queue before the "/").
QueueState queueState(const QString &printer);

// The Thai text that tells the user why nothing was printed on `printer` (empty for Ready).
QString queueProblemText(const QueueState &state, const QString &printer);

// The print server's answer to the last request this thread sent it: after Qt's print engine
// hands a job over (QPainter::end()), whether the job was taken.
struct ServerAnswer {
    bool ok = true;
    QString text; // the server's error, when not ok
};
ServerAnswer lastServerAnswer();

} // namespace report
