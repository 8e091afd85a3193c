// A menu item drawn in colours of its own: its rectangle and caption in the given colours,
// others while it is selected; the other items keep the style's look.
#include "ui/MenuItemColours.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The colour that covers most of the item's rectangle in a picture of the menu.
QColor mostOf(const QImage &img, const QRect &r)
{
    QHash<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++count[img.pixel(x, y)];
    QRgb best = 0;
    int n = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > n)
            best = it.key(), n = it.value();
    return QColor(best);
}

} // namespace

TEST(MenuItemColours, TheItemIsFilledAndWrittenInItsColoursSelectedOrNot)
{
    QMenu tools;
    QAction *plain = tools.addAction(QStringLiteral("รายการธรรมดา"));
    QMenu *onet = tools.addMenu(QStringLiteral("นำเข้าผลการสอบ O-NET แฟ้ม Excel จาก สทศ."));
    onet->addAction(QStringLiteral("แบบปีการศึกษา 2562"));
    const ui::ItemColours colours{QColor(255, 255, 0), QColor(0, 0, 255), QColor(0, 0, 255), QColor(255, 255, 255)};
    ui::setItemColours(onet->menuAction(), colours);
    ui::ItemColours read;
    ASSERT_TRUE(ui::itemColours(onet->menuAction(), &read));
    EXPECT_EQ(read.selectedText, QColor(255, 255, 255));
    EXPECT_FALSE(ui::itemColours(plain));

    tools.show();
    const QRect item = tools.actionGeometry(onet->menuAction()).adjusted(2, 2, -2, -2);
    const QRect other = tools.actionGeometry(plain).adjusted(2, 2, -2, -2);
    QImage img = tools.grab().toImage();
    EXPECT_EQ(mostOf(img, item), QColor(255, 255, 0));
    EXPECT_NE(mostOf(img, other), QColor(255, 255, 0));
    // The caption is written in blue, starting 22 pixels in.
    bool blue = false;
    for (int x = item.left(); x < item.left() + 60 && !blue; ++x)
        for (int y = item.top(); y <= item.bottom() && !blue; ++y)
            blue = QColor(img.pixel(x, y)).blue() > 200 && QColor(img.pixel(x, y)).red() < 60;
    EXPECT_TRUE(blue);

    tools.setActiveAction(onet->menuAction());
    img = tools.grab().toImage();
    EXPECT_EQ(mostOf(img, item), QColor(0, 0, 255));
    tools.hide();
}
