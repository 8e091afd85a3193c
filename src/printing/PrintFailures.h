#pragma once
// How a print command reports what went wrong: a database, report, user or other error thrown by
// its work is told to the user, never passed over.
//
//   printing::tellFailures(prompter, [] { return QStringLiteral("พิมพ์ไม่สำเร็จ"); }, [&] { ...print... });

#include <QString>
#include <functional>

namespace core { class Prompter; }
namespace report { class Report; }

namespace printing {

// Runs `run`; an error it throws is told to the prompter (warn) as failure() (asked when it
// happens, so it may name what was loaded by then) with the error's own text on the next line.
// Returns whether the run ended without an error.
bool tellFailures(core::Prompter &prompter, const std::function<QString()> &failure, const std::function<void()> &run);

// Logs (warnings of "zorv.printing") the texts of the report's last layout that did not fit
// their box, each with the form, the object, the page and the text. Returns how many there were.
int logOverflows(const report::Report &report, const QString &form);

} // namespace printing
