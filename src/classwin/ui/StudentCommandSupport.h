#pragma once
// What the menu files of the student commands share (StudentCommands.cpp and the files named
// after the menus): the item names of the open level and the texts several menus say alike.

#include "classwin/ClassLevel.h"
#include "classwin/ClassWindowIds.h"
#include "curriculum/Cohort.h"
#include "school/Level.h"

#include <QString>

namespace classwin {

// The student commands' item names of the cohort's level.
inline const ids::StudentItems &itemsOf(const curriculum::Cohort &c)
{
    const ids::StudentItems *items = ids::StudentItemsByLevel;
    return *school::PerLevel<const ids::StudentItems *>{items, items + 1, items + 2}.of(c.shellLevel());
}

inline const QString kCodesCaption = QStringLiteral("ปรับรหัสวิชา เอาช่องว่างออก");
inline const QString kWorking = QStringLiteral("กำลังแก้ไขข้อมูล");

} // namespace classwin
