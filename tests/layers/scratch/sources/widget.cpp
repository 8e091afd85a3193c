// A logic source that includes a Widgets header (the layering check must say so).
#include <QWidget>
