#pragma once

#include <QByteArray>
#include <QString>

// Texts of run marks as runs of this machine, of others and gone ones leave them.
namespace MarkFixture {

// No process has this id: ids stay below the largest the system gives out.
QByteArray pidOfNoProcess();
// The mark of this process with one field replaced: 0 the machine, 1 the boot, 2 the process.
QByteArray ownWith(int field, const QByteArray& value);
// A machine's or a boot's id that is not this one's.
QByteArray otherId();
// Writes text over the mark at path, made when missing, changed ageMs ago.
bool write(const QString& path, const QByteArray& text, qint64 ageMs = 0);
// The mark a run of this boot left at path once it was killed.
bool writeGone(const QString& path);
// Rows of a data table: "text" of a mark no lock holds, changed "ageMs" ago, and whether a
// sweep keeps what it claims ("kept"), as its run may live.
void addUnlockedRows();

} // namespace MarkFixture
