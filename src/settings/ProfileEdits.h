#pragma once
// The edits the profile menu makes to one profile, apart from its window: what a typed answer
// to the rename and the program prompts gives, setting the program, and adding a profile.
#include "settings/ProfileList.h"

#include <QString>
#include <cstdint>
#include <optional>

// The new name a rename answer gives: the answer without surrounding blanks; none when that
// is empty (a blank answer keeps the old name). SetProfileName cuts it to 19 characters.
std::optional<QString> ProfileNameFromAnswer(const QString &answer);

// The program name an answer gives: empty clears it; a typed path (with '/' or '\') keeps its
// file name only, since the automatic switch compares process file names; surrounding blanks
// are dropped; at most 259 characters.
QString WatchedProgramFromAnswer(const QString &answer);
// Stores the program name, cut to 259 characters.
void SetWatchedProgram(ProfileRecord &record, const QString &program);

// Appends a fresh profile named name whose id no profile of the list has; its id, or 0 when the
// list already holds as many profiles as the store keeps (more would be lost on saving).
uint32_t AppendNewProfile(ProfileList &profiles, const QString &name);
