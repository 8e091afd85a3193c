// A logic source that includes a PrintSupport header by its folder (the check must say so).
#include <QtPrintSupport/QPrinter>
