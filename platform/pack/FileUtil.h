// File utilities of the component pack: the file-name check, the first
// free numbered name, deletion by mask and a file copy that moves a gauge.
#pragma once

#include <QString>

class TGauge;

namespace pack {

// True when Name is not empty, holds none of ; , = + < > " [ ] | and has no
// "\" in its file-name part. ":", "*", "?" and "/" pass.
bool ValidFileName(const QString& name);

// The first Pattern(0..99) ("%d" replaced by the number) that does not
// exist in Folder, as a name; empty when all 100 exist.
QString FirstFreeFileName(const QString& folder, const QString& pattern);

// Deletes every file of Folder matching Mask (old wildcard rules, case
// ignored), skipping folders and names beginning with "."; stops at the
// first failure, which is not reported. The number deleted.
int DeleteFilesByMask(const QString& folder, const QString& mask);

// Copies in blocks, keeping the source's modification time; the gauge runs
// from 0 to the file size. The copy is written beside the target and
// replaces it only when whole. Raises EFOpenError / EFCreateError /
// EFileError, the target then as it was.
void CopyFileWithGauge(const QString& source, const QString& target, TGauge* gauge);

}  // namespace pack
