#pragma once
// The table exports of the preview's export menu: XLSX, XLS, CSV and HTML of the prepared pages.

#include "report/Prepared.h"

#include <QString>

class QMenu;
class QWidget;

namespace report::ui {

// Adds the four items to `menu`; each asks for a file name and writes the pages (whose source
// must outlive the menu), telling the user of a failure in a message box over `parent`.
void addTableExports(QMenu *menu, QWidget *parent, PageSource &pages, const QString &title);

} // namespace report::ui
