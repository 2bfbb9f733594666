// Reads the string tables and dialog templates of a resource script.
//
// String tables are blocks
//   STRINGTABLE
//   BEGIN
//       1 "text with ""quotes"" and \n escapes"
//   END
// Dialog templates are DIALOG or DIALOGEX statements with STYLE, EXSTYLE,
// CAPTION and FONT, and controls given by CONTROL or by the usual kinds
// (LTEXT, CTEXT, RTEXT, PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX,
// RADIOBUTTON, AUTORADIOBUTTON, STATE3, AUTO3STATE, GROUPBOX, EDITTEXT,
// COMBOBOX, LISTBOX, SCROLLBAR, ICON). Ids and styles are numbers, the
// Windows names of styles and button ids, or names given by #define.
// Cursors are statements
//   112 CURSOR "Tool.cur"
// naming a cursor file beside the script. Other statements and blocks are
// skipped. The file is UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "win/types.h"

// False when the file cannot be read; entries that do not parse are skipped.
bool ReadStringTables(const std::string& path, std::map<UINT, std::wstring>& strings);

// False when the file cannot be read. A template that does not parse (an
// unknown statement or style name, a missing field) is left out whole.
bool ReadDialogTemplates(const std::string& path, std::map<UINT, DialogTemplate>& dialogs);

// False when the script cannot be read. Each cursor file is read whole; one
// that cannot be read is left out, as is a statement that does not parse.
bool ReadCursorFiles(const std::string& path, std::map<UINT, std::vector<uint8_t>>& cursors);
