#pragma once
// The maker's addresses, which the main window's help menu and the error dialog open.

namespace maker {

constexpr char Homepage[] = "https://www.quillmark.example/";
constexpr char SupportAddress[] = "support@quillmark.example";

} // namespace maker
