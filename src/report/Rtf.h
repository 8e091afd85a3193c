#pragma once
// Rich text of the forms (RTF from a field or a template) as HTML for QTextDocument, with the
// fonts already passed through the font resolver.

#include <QString>

namespace report {

// Reads paragraphs, bold/italic/underline, font and size, alignment and Thai text (\'xx in
// code page 874, \uN). Pictures, tables and other destinations are left out.
QString rtfToHtml(const QString &rtf);
// The text alone, paragraphs separated by "\n".
QString rtfToPlainText(const QString &rtf);

} // namespace report
