#pragma once
// Stored key records the window never makes and the keyboard may not play as stored: they come
// from imports of other versions or a hand-edited pro.dct. They load and save unchanged; the
// picture outlines them and the tooltip says why. Only what differs from the layout's own record
// of the key counts: the layout's defaults (the Fn key's own code, say) are never odd.
//   - an Fn slot at or past the keyboard's table (KeyboardFnSlots): that Fn layer is never sent;
//   - a macro in the Fn layer: macros play from the normal layer only;
//   - a second key: the keyboard plays the first key only;
//   - a key code without a HID usage: the keyboard cannot send it.
#include "settings/KeyLayer.h"

#include <QString>

struct ProfileRecord;

// Why key k of profile is odd in layer (the Fn slot counts with the Fn layer), the reasons
// joined by "; "; empty when it is not, or k is outside the table.
QString OddRecordReason(const ProfileRecord &profile, int k, KeyLayer layer);
// The same over both layers, the normal layer's reasons first.
QString OddRecordReason(const ProfileRecord &profile, int k);
// The tooltip line of an odd key (Tx::odd_record with the reasons), empty for any other key.
QString OddRecordNote(const ProfileRecord &profile, int k);
