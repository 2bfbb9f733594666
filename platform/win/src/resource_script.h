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

// Each reader takes the script's text; what does not parse is skipped.
void ReadStringTables(const std::string& script, std::map<UINT, std::wstring>& strings);

// A template that does not parse (an unknown statement or style name, a
// missing field, a number that does not fit the template's 16-bit fields) is
// left out whole.
void ReadDialogTemplates(const std::string& script, std::map<UINT, DialogTemplate>& dialogs);

// Each cursor file, named relative to folder (native, ending in a separator
// or empty), is read whole. One that cannot be read is left out, with its
// reason added to problems; a statement that does not parse is left out.
void ReadCursorFiles(const std::string& script, const std::string& folder,
                     std::map<UINT, std::vector<uint8_t>>& cursors,
                     std::vector<std::string>& problems);
