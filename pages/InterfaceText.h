#pragma once

#include "pages/InterfaceTextId.h"

#include <QString>

// Entries of the interface-text table, index 0 to kInterfaceTextCount - 1.
constexpr int kInterfaceTextCount = 381;

// The text at index, built afresh from its UTF-8 bytes; "" for an entry without text.
QString interfaceText(int index);

// The text with the count of the plural form the count takes, of the three from forms on
// (1, 21 "файл"; 2, 3, 4, 22 "файла"; 5, 11, 12 "файлов"), the count in place of its %1.
QString interfaceTextForCount(int forms, int count);
