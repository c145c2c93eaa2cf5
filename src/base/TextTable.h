#pragma once
// The 170 interface texts of text.xml, keyed tc_*, and the program's own texts beside them.
// Loaded once at start-up, read-only after.
#include <QString>

enum class Tc : int {
    title, mutex, appdata, config, exit, version, restore, ok, cancel, apply, protitle, proname,
    str1, str2, str3, page1, page2, page3, page4, page5, page6,
    macro_stop, macro_start, macro_list, macro_key_list, macro_auto, macro_loop, macro_loop1,
    macro_loop2, macro_loop3,
    macro_msg1, macro_msg2, macro_msg3, macro_msg4, macro_msg5, macro_msg6, macro_msg7, macro_msg8,
    macro_msg9, macro_msg10, macro_msg11, macro_msg12, macro_msg13, macro_msg14, macro_msg15,
    macro_msg16, macro_msg17, macro_msg18, macro_msg19, macro_msg20, macro_msg21, macro_msg22,
    macro_msg23,
    msfun, click, menu, middle, forward, back, scrollup, scrolldown, mac_def, key_off,
    ms_str1, ms_str2, ms_str3, PL, stop, pre_media, next_media, vol_up, vol_dw, mute,
    kbmedia_stop, kbmedia_search, kbmedia_mail, kbmedia_main, kbmedia_explore, kbmedia_cal,
    kbmedia_refresh, kbmedia_favor, kbmedia_msel, combokey, media, combo_tips, dpi, dpiadd, dpisub,
    dpiloop, three, fire, rgb, snipe, singlekey, windows, shift,
    msg1, msg2, msg3, msg4, msg5, msg6, msg7, msg8, msg9, msg10, msg11, msg12, msg13, msg14, msg15,
    msg16, msg17, msg18, msg19, msg20, msg21, msg22, msg23, msg24, msg25, msg26, msg27, msg28,
    msg29, msg30, msg31, msg32, msg33, msg34, msg35, msg36, msg37,
    led_mode1, led_mode2, led_mode3, led_mode4, led_mode5, led_mode6, led_mode7, led_mode8,
    led_mode9, led_mode10, led_mode11, led_mode12, led_mode13, led_mode14, led_mode15, led_mode16,
    led_mode17, led_mode18,
    adv_str1, adv_str2, adv_str3, adv_str4, adv_str5, adv_str6, adv_str7, adv_str8, adv_str9,
    adv_str10, adv_str11, adv_str12, adv_str13, adv_str14, adv_str15, adv_str16, adv_str17,
    adv_str18, adv_str19,
    Count
};
constexpr int TextCount = int(Tc::Count);
static_assert(TextCount == 170);

// Texts the 170 lack, read from text.xml by their own keys after the 170. A text.xml that lacks
// one gets its English text.
enum class Tx : int {
    watch_program,  // menu item: the program that selects the profile
    new_profile,    // menu item
    more_profiles,  // menu item: the menu of all profiles
    rename_prompt,  // prompt for a profile's new name
    watch_prompt,   // prompt for the program that selects a profile
    profile_limit,  // no room for another profile
    export_left_out,  // question: %1 macros do not fit into a profile file
    name_needed,      // a blank profile name was refused
    delete_named,     // the line naming the profile above tc_msg6: %1 its label
    exported,         // %1 the profile's label, %2 the file written
    imported,         // %1 macros added, %2 keys and gestures reset to their defaults
    keyboard_denied,  // the keyboard is there, but this account may not open it
    lock_wait,        // an apply waits while another program writes to the keyboard
    status_connected,  // the status line: the keyboard is there
    status_busy,       // the status line: another program is writing to the keyboard
    status_absent,     // the status line: no keyboard; what Apply does meanwhile
    status_profile,    // the status line's second part: %1 the profile on the keyboard
    stored_offline,    // Apply without the keyboard: the settings were stored, not sent
    status_unapplied,  // the status line: the current profile holds edits not applied
    unapplied_ask,     // question before leaving edits not applied: %1 the profile's label
    discard,           // the question's answer that drops the edits
    stay,              // the question's answer that goes back to the window
    watch_short,       // a program name of under three characters: %1 the name
    watch_shared,      // other profiles watch an overlapping name: %1 their labels
    watch_many,        // the name is part of several running programs: %1 the name, %2 how many, %3 them
    watch_anyway,      // the question after the concerns
    profiles_title,    // the profile list window's caption
    select_profile,    // list window button: makes the profile current
    duplicate,         // list window button: a copy of the profile
    move_up,           // list window button
    move_down,         // list window button
    column_program,    // list window column
    row_selected,      // list window state: the profile the window shows
    row_on_keyboard,   // list window state: the profile last applied
    profile_count,     // list window footer
    browse,            // program chooser: pick the program's file
    running,           // program chooser: pick a running program
    combo_needs_key,   // a picked combination of modifiers with no key
    not_sent,          // label of a stored second key the keyboard never gets
    key_hint,          // a key click that changes nothing in this view
    fn_fixed,          // a click on the Fn key
    layer_normal,      // function view switch: the keys' own functions
    layer_fn,          // function view switch: the functions with Fn held
    fn_title,          // picker caption in the Fn layer: %1 the key, %2 its function
    keyboard_list,     // picker list of the keyboard's own functions
    fn_no_macro,       // why the picker has no macro page in the Fn layer
    fn_no_slot,        // a dimmed key clicked in the Fn layer
    preview,           // label over the animated lighting
    pick_colour,       // picture menu item
    fill_all,          // picture menu item
    clear_all,         // picture menu item
    copy_group,        // picture menu item, followed by the group numbers
    group_painted,     // question before a group copy overwrites
    colour_title,      // colour chooser caption
    recent_colours,    // colour chooser: the last colours chosen
    no_colour,         // colour chooser: what black means
    odd_record,        // tooltip of a key whose stored function is odd: %1 the reason
    profile_gone,      // a choice made for a profile removed meanwhile
    delete_macro,      // question before a macro is deleted: %1 its name
    delete_folder,     // question before a macro folder is deleted: %1 its name, %2 its macros
    macro_in_use,      // a delete refused: %1 the macro, %2 where it is assigned
    rename_failed,     // %1 the item, %2 the reason
    delete_failed,     // %1 the item, %2 the reason
    export_failed,     // %1 the item, %2 the reason
    export_exists,     // an export's folder is there already: %1 its name
    replace,           // button: replace what is there
    delays_cut,        // joined delays were cut: %1 how many, %2 the longest delay in ms
    key_now,           // the key an edited key event holds: %1 its name
    move_into_itself,  // a folder moved into itself: %1 its name
    move_too_deep,     // a move past the deepest folder level: %1 the item
    name_taken_offer,  // a move meets its name in the target: %1 the name, %2 a free one
    not_imported,      // after a folder import: %1 how many entries were left out, %2 them with reasons
    cut,               // macro editor menu: takes the item to move it
    paste_here,        // macro editor menu: moves the item taken into this folder
    bytes_used,        // macro size meter: %1 bytes used of %2
    bytes_full,        // macro size meter when the keyboard's buffer is full: %1 of %2
    unpaired_events,   // macro size meter tooltip: %1 key events without their press or release
    add_releases,      // event list menu: releases for the keys left down
    filter,            // macro editor: the empty filter field's hint
    filter_count,      // macro editor: %1 macros match of %2
    undo,              // macro editor menu
    redo,              // macro editor menu
    not_loaded,        // macro editor note: %1 macro files the library left out
    not_loaded_list,   // the note's box: %1 the files, each with its reason
    test_play,         // event list menu: plays the macro on the screen only
    stop_play,         // event list menu: ends the test play
    Count
};
constexpr int ExtraTextCount = int(Tx::Count);

// The text of a key; empty until loaded or when text.xml lacks it.
const QString &Text(Tc key);
// The text of one of the program's own keys: from text.xml, else English.
const QString &Text(Tx key);
// The element name of a key, e.g. "tc_title".
QString TextKeyName(Tc key);
QString TextKeyName(Tx key);
// Loads all texts from text.xml at path (missing or broken file: texts stay empty).
void LoadTextTable(const QString &path);
// Loads from bytes (used by the loader and by tests).
void LoadTextTableFromBytes(const QByteArray &bytes);
