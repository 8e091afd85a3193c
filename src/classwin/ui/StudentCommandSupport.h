#pragma once
// What the menu files of the student commands share (StudentCommands.cpp and the files named
// after the menus): the item names of the open level and the texts several menus say alike.

#include "classwin/ClassWindowIds.h"
#include "curriculum/Cohort.h"
#include "school/Level.h"

#include <QString>

namespace classwin {

enum LevelIndex { LA, LB, LC };

LevelIndex levelIndex(const curriculum::Cohort &c)
{
    return c.is(school::Level::A()) ? LA : c.is(school::Level::B()) ? LB : LC;
}

const ids::StudentItems &itemsOf(LevelIndex level) { return ids::StudentItemsByLevel[level]; }

inline const QString kCodesCaption = QStringLiteral("ปรับรหัสวิชา เอาช่องว่างออก");
inline const QString kWorking = QStringLiteral("กำลังแก้ไขข้อมูล");

} // namespace classwin
