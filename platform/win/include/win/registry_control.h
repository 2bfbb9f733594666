// Control of the in-memory registry for tests and the host application (not
// part of the Windows surface that plug-in code sees).
#pragma once

#include <string>
#include <vector>

#include "win/registry.h"

namespace WinStandIn {

// Stores a value under root\subKey, creating the key. bytes are kept as given.
void SetRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                      DWORD type, const std::vector<BYTE>& bytes);

// Stores text as REG_SZ: UTF-16LE with a terminating NUL unit.
void SetRegistryString(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                       const std::wstring& text);

void DeleteRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName);

// Creates the key without values.
void CreateRegistryKey(HKEY root, const std::wstring& subKey);

// Removes every key and value.
void ClearRegistry();

// UTF-16LE bytes of text, with a terminating NUL unit.
std::vector<BYTE> Utf16LeBytes(const std::wstring& text);

}  // namespace WinStandIn
