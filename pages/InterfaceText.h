#pragma once

#include "pages/InterfaceTextId.h"

#include <QString>

// Entries of the interface-text table, index 0 to kInterfaceTextCount - 1.
constexpr int kInterfaceTextCount = 370;

// The text at index, built afresh from its UTF-8 bytes; "" for an entry without text.
QString interfaceText(int index);
