#pragma once
// Small pieces the pages of the record window are made of: the white sheet of paper and a
// line of widgets.

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <initializer_list>

namespace record {

// Nearest integer, halves to the even neighbour.
inline int roundEven(double v)
{
    return int(std::nearbyint(v));
}

// Makes `paper` a sheet of the form: white, with the page's margins; narrower windows scroll.
inline void setUpPaperSheet(QWidget *paper, QVBoxLayout *&layout, int minimumWidth)
{
    paper->setObjectName(QStringLiteral("paper"));
    paper->setAttribute(Qt::WA_StyledBackground, true);
    paper->setMinimumWidth(minimumWidth);
    layout = new QVBoxLayout(paper);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(4);
}

// One line of the form: the widgets side by side, left-aligned.
inline QWidget *lineOf(std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (QWidget *x : widgets)
        h->addWidget(x);
    h->addStretch(1);
    return w;
}

} // namespace record
