#pragma once
// The edits the profile menu makes to one profile, apart from its window: what a typed answer
// to the rename and the program prompts gives, setting the program, and adding a profile.
#include "settings/ProfileList.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The new name a rename answer gives: the answer without surrounding blanks; none when that
// is empty (a blank answer keeps the old name). SetProfileName cuts it to 19 characters.
std::optional<QString> ProfileNameFromAnswer(const QString &answer);

// The file name of a typed program: a path (with '/' or '\') keeps its last component only, since
// the automatic switch compares process file names; surrounding blanks are dropped; not cut.
QString ProgramFileName(const QString &typed);
// The program name a prompt's answer gives: ProgramFileName cut to 259 characters; empty clears.
QString WatchedProgramFromAnswer(const QString &answer);
// Stores the program name, cut to 259 characters.
void SetWatchedProgram(ProfileRecord &record, const QString &program);

// A fresh profile named name whose id neither a profile of list nor one of more holds.
ProfileRecord NewUniqueProfile(const QString &name, const ProfileList &list, const std::vector<ProfileRecord> &more = {});
// Appends a fresh profile named name whose id no profile of the list has; its id, or 0 when the
// list already holds as many profiles as the store keeps (more would be lost on saving).
uint32_t AppendNewProfile(ProfileList &profiles, const QString &name);
