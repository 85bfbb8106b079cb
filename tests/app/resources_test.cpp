// The resources compiled into vok.exe, read back from the executable and held against the program's
// description of them: every icon, menu item, accelerator, string and dialog control, one row each.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "app/program.h"

namespace vok::test {
namespace {

// Each row is one item of a resource, in the resource's order, with its fields apart by " | ". A field of
// "*" may be anything, and one that ends in "*" anything that begins so: what the program chooses freely.
const std::string kModalDialog = " | caption, system menu, modal frame | 8 MS Sans Serif";
// The rows stand in the order in which Resources::Rows() gives them: icons, menus, accelerators,
// strings, dialogs. They are compared by position, so one row missing on either side shifts all
// that follow. Long texts are made of adjacent literals that the compiler joins; a comma forgotten
// between two rows would join them in the same way.
const std::vector<std::string> kResources = {
    "icon 128 | 32x32, 16 colours | 16x16, 16 colours",
    "icon 153 | 32x32, 16 colours | 16x16, 16 colours",

    "menu 128 | &Test | &Input Data... | 32777",
    "menu 128 | &Test | &Continue | 32771",
    "menu 128 | &Test | St&op | 32772",
    "menu 128 | &Test | separator",
    "menu 128 | &Test | E&xit | 57665",
    "menu 128 | &Options | &CPU... | 32782",
    "menu 128 | &Options | &Preferences... | 32781",
    "menu 128 | &Options | separator",
    "menu 128 | &Options | Tray &Icon | 32788",
    "menu 128 | &Options | &No Icon | 32789",
    "menu 128 | &Options | &Start at Bootup | 32797 | checked",
    "menu 128 | &Options | separator",
    "menu 128 | &Options | &Round off checking | 32773 | checked",
    "menu 128 | &Options | Priorit&y... | 32793",
    "menu 128 | &Options | &Affinity... | 32800",
    "menu 128 | &Help | &Contents... | 32802",
    "menu 128 | &Help | &About VOK... | 57664",
    "menu 159 | Dummy | Open Window | 32784",
    "menu 159 | Dummy | Exit | 57665",

    "accelerator 128 | Esc | 32772",
    "accelerator 128 | F1 | 57670",
    "accelerator 128 | Shift+F1 | 57669",

    // Frame title, document name, new-document name, file filter, extension, registry type id and name.
    "string 128 | Tolvane |  | Tolvan |  |  | * | Tolvan Document",
    "string 57344 | Tolvane",
    "string 57345 | For Help, press F1",
    "string 57346 | Select an object on which to get Help",
    "string 57664 | * | *",
    "string 57665 | Quit the application; prompts to save documents | Exit",
    "string 57666 | * | *",
    "string 57667 | * | *",
    "string 57668 | * | *",
    "string 57669 | * | *",
    "string 57670 | * | *",

    "dialog 100 | About Vok | 238x63" + kModalDialog,
    "dialog 100 | icon | -1 | icon 128 | 11, 17, 20, 20",
    "dialog 100 | static, no prefix | -1 | Probable Prime Tests - Version 3.2.0 | 40, 12, 137, 8",
    "dialog 100 | static | -1 | * | 39, 22, *",
    "dialog 100 | static | -1 | * | 39, 32, *",
    "dialog 100 | static | -1 | * | 39, 42, *",
    "dialog 100 | default button | 1 | OK | 199, 7, 32, 14",

    "dialog 132 | Test Data | 304x162" + kModalDialog,
    "dialog 132 | auto radio button, starts a group | 1050 | Numbers pre-factored by NewPGEN | 7, 7, 158, 10",
    "dialog 132 | auto radio button | 1052 | An &expression | 7, 65, 146, 10",
    "dialog 132 | auto radio button | 1051 | A &file of expressions | 7, 113, 146, 10",
    "dialog 132 | edit, auto-scroll, accepts files | 1053 |  | 130, 18, 102, 12",
    "dialog 132 | edit, auto-scroll, accepts files | 1006 |  | 130, 33, 102, 12",
    "dialog 132 | edit | 1007 |  | 130, 48, 102, 12",
    "dialog 132 | edit, multi-line, auto-scroll both ways | 1001 |  | 41, 79, 217, 31",
    "dialog 132 | edit, auto-scroll, accepts files | 1008 |  | 130, 127, 102, 12",
    "dialog 132 | edit | 1009 |  | 130, 143, 102, 12",
    "dialog 132 | default button | 1 | OK | 247, 7, 50, 14",
    "dialog 132 | button | 2 | Cancel | 247, 24, 50, 14",
    "dialog 132 | static | 1055 | &Input file (from NewPGEN): | 41, 20, 86, 11",
    "dialog 132 | static | 1056 | &Starting line number: | 41, 48, 87, 11",
    "dialog 132 | static | 1054 | Output file (for proth.exe): | 41, 34, 86, 11",
    "dialog 132 | static | 1057 | &Input file: | 41, 129, 68, 10",
    "dialog 132 | static | 1058 | &Starting line number: | 41, 143, 87, 11",

    "dialog 133 | CPU Type and Speed | 293x71" + kModalDialog,
    "dialog 133 | default button | 1 | OK | 236, 7, 50, 14",
    "dialog 133 | button | 2 | Cancel | 236, 24, 50, 14",
    "dialog 133 | group box | -1 | CPU Information | 7, 7, 218, 58",
    "dialog 133 | static | 1056 |  | 13, 18, 206, 40",

    "dialog 135 | Preferences | 240x98" + kModalDialog,
    "dialog 135 | edit | 1005 |  | 135, 7, 42, 12",
    "dialog 135 | edit | 1008 |  | 135, 20, 42, 12",
    "dialog 135 | edit | 1006 |  | 135, 33, 42, 12",
    "dialog 135 | auto check box | 1003 | Cumulative &Timings | 7, 52, 107, 10",
    "dialog 135 | auto check box | 1001 | &Create Two Backup Files | 7, 67, 107, 10",
    "dialog 135 | auto check box | 1002 | Run program even when using laptop &battery power | 7, 81, 203, 10",
    "dialog 135 | default button | 1 | OK | 183, 7, 50, 14",
    "dialog 135 | button | 2 | Cancel | 183, 24, 50, 14",
    "dialog 135 | static | -1 | Iterations between &screen outputs: | 7, 9, 112, 10",
    "dialog 135 | static | -1 | Minutes between &disk writes: | 7, 35, 92, 10",
    "dialog 135 | static | -1 | Iterations between &results file outputs: | 7, 22, 121, 10",

    "dialog 146 | Set Priority | 221x121" + kModalDialog,
    "dialog 146 | edit, auto-scroll | 1029 |  | 39, 95, 40, 14",
    "dialog 146 | default button | 1 | OK | 164, 7, 50, 14",
    "dialog 146 | button | 2 | Cancel | 164, 24, 50, 14",
    "dialog 146 | static | -1 | Priority: | 7, 98, 22, 8",
    "dialog 146 | static | -1 | Pick a priority between 1 and 10 where 1 is the lowest priority and 10 is "
    "the "
    "highest.  Screen savers run at priority 4.  Most applications run at priority 9. | 7, 7, 151, 35",
    "dialog 146 | static | -1 | It is strongly recommended that you use the default priority of 1.  This "
    "program "
    "is unlikely to run any faster at a higher priority. | 7, 43, 202, 19",
    "dialog 146 | static | -1 | The only time you should raise the priority is when another process, such as "
    "a "
    "screen saver, is stealing CPU cycles from this program. | 7, 66, 200, 26",

    "dialog 151 | Set Processor Affinity | 221x97" + kModalDialog,
    "dialog 151 | auto check box | 1039 | Let program run on &any CPU | 7, 63, 107, 10",
    "dialog 151 | edit, auto-scroll | 1030 |  | 85, 76, 40, 13",
    "dialog 151 | default button | 1 | OK | 164, 7, 50, 14",
    "dialog 151 | button | 2 | Cancel | 164, 24, 50, 14",
    "dialog 151 | static | -1 | On multi-CPU systems, performance will be enhanced if you assign each "
    "instance of "
    "the program to run on a specific CPU. | 7, 7, 151, 25",
    "dialog 151 | static | -1 | For example, if you have a dual-CPU machine, run one instance of VOK on CPU "
    "0, run "
    "another instance on CPU 1. | 7, 33, 156, 26",
    "dialog 151 | static | 1038 | Specific &CPU to run on: | 7, 78, 75, 8",

    "dialog 155 | Contents | 282x201" + kModalDialog,
    "dialog 155 | default button | 1 | OK | 225, 7, 50, 14",
    "dialog 155 | edit, multi-line, read-only, vertical scroll bar | 1002 |  | 7, 26, 268, 168",
};

// The separator goes between fields, not after the last; no fields give an empty text. Joining
// what Split gave with the same separator restores the text.
std::string Join(const std::vector<std::string>& fields, const std::string& between) {
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? between : "") + fields[i];
  return text;
}

// Empty fields are kept, so a row's fields keep their positions: "Tolvane |  | Tolvan" gives
// "Tolvane", "" and "Tolvan". An empty text gives one empty field.
std::vector<std::string> Split(const std::string& text, const std::string& between) {
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    const size_t end = text.find(between, start);
    // When no separator is left, end is npos and the count is larger than the rest of the text,
    // which substr then takes whole.
    fields.push_back(text.substr(start, end - start));
    if (end == text.npos) return fields;
    start = end + between.size();
  }
}

/// The row of the table, with its free fields taken from the row that was read if the rest agrees.
std::string Resolve(const std::string& expected, const std::string& actual) {
  std::vector<std::string> fields = Split(expected, " | ");
  const std::vector<std::string> read = Split(actual, " | ");
  // With different numbers of fields there is no telling which belongs to which, so the row keeps
  // its "*" and the comparison shows it as it stands in the table.
  if (fields.size() != read.size()) return expected;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Each field is judged by itself. "39, 22, *" takes over "39, 22, 137, 8" because that begins
    // with "39, 22, ", while "39, 23, 137, 8" leaves the "*" in place and the rows differ. A lone
    // "*" has an empty beginning and takes whatever was read.
    if (fields[i].ends_with('*') && read[i].starts_with(fields[i].substr(0, fields[i].size() - 1))) {
      fields[i] = read[i];
    }
  }
  return Join(fields, " | ");
}

/// Reads the resources of an executable without running it.
class Resources {
 public:
  // As a data file the module is mapped without its code being run or its imports being loaded;
  // the handle serves for the resource functions.
  explicit Resources(const std::string& path)
      : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  // A copy would free the same module a second time.
  Resources(const Resources&) = delete;
  ~Resources() { FreeLibrary(module_); }

  // The order of the types here is the order of the table; within a type the rows come as Windows
  // enumerates the resources.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const WORD id : Ids(RT_GROUP_ICON)) rows.push_back(Icon(id));
    for (const WORD id : Ids(RT_MENU)) Menu(id, rows);
    for (const WORD id : Ids(RT_ACCELERATOR)) Accelerators(id, rows);
    // String resources are enumerated by block, not by string, so these ids are block numbers.
    for (const WORD block : Ids(RT_STRING)) Strings(block, rows);
    for (const WORD id : Ids(RT_DIALOG)) Dialog(id, rows);
    return rows;
  }

 private:
  // Gives the ids of all resources of one type. The callback captures nothing, as it must convert
  // to a plain function pointer, and reaches the list through the parameter that Windows hands on.
  std::vector<WORD> Ids(const char* type) const {
    std::vector<WORD> ids;
    EnumResourceNamesA(
        module_, type,
        [](HMODULE, const char*, char* name, LONG_PTR list) -> BOOL {
          // A numeric id comes in the place of the name pointer, as a value below 65536. A
          // resource with a real name is entered as 0.
          reinterpret_cast<std::vector<WORD>*>(list)->push_back(
              static_cast<WORD>(IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0));
          // FALSE would end the enumeration after the first resource.
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    return ids;
  }

  // The bytes lie in the mapped module: nothing is to be freed, and the span is valid no longer
  // than module_ is loaded.
  std::span<const BYTE> Data(const char* type, WORD id) const {
    const HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    return {static_cast<const BYTE*>(LockResource(LoadResource(module_, found))),
            SizeofResource(module_, found)};
  }

  std::string Icon(WORD id) const {
    // A header of three words, then one entry of 14 bytes for each image: width, height, colours, ...
    const std::span<const BYTE> group = Data(RT_GROUP_ICON, id);
    std::vector<std::string> fields = {"icon " + std::to_string(id)};
    // Two images make 6 + 2 * 14 = 34 bytes: entries are read at 6 and 20, and 34 ends the loop.
    // An entry that is cut short is left out.
    for (size_t entry = 6; entry + 14 <= group.size(); entry += 14) {
      fields.push_back(std::to_string(group[entry]) + 'x' + std::to_string(group[entry + 1]) + ", " +
                       std::to_string(group[entry + 2]) + " colours");
    }
    return Join(fields, " | ");
  }

  // Gives a row for each item of the popups directly under the menu bar. A popup nested deeper is
  // named as such but not entered.
  void Menu(WORD id, std::vector<std::string>& rows) const {
    const HMENU menu = LoadMenuA(module_, MAKEINTRESOURCEA(id));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      const HMENU popup = GetSubMenu(menu, i);
      // An entry of the bar without a popup gives a null handle, for which the count is -1, so the
      // loop does not run and no row is made.
      for (int j = 0; j < GetMenuItemCount(popup); ++j) {
        MENUITEMINFOA item{};
        // Windows tells the version of the structure by its size, so this must be set before the
        // call.
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoA(popup, j, TRUE, &item);
        std::vector<std::string> fields = {"menu " + std::to_string(id), ItemText(menu, i)};
        // A separator has neither a text nor a command to compare, so its row ends here.
        if (item.fType & MFT_SEPARATOR) {
          rows.push_back(Join(fields, " | ") + " | separator");
          continue;
        }
        fields.push_back(ItemText(popup, j));
        // For an item that opens a popup the word stands in the place of the command id.
        fields.push_back(item.hSubMenu ? "popup" : std::to_string(item.wID));
        if (item.fState & MFS_CHECKED) fields.push_back("checked");
        if (item.fState & MFS_GRAYED) fields.push_back("grey");
        rows.push_back(Join(fields, " | "));
      }
    }
    // A menu that belongs to no window is not freed by Windows while the process runs. This call
    // destroys its popups too.
    DestroyMenu(menu);
  }

  static std::string ItemText(HMENU menu, int position) {
    char text[256];
    // The length returned bounds the text, since the buffer is not initialised: an item without
    // text gives 0 and so an empty string. Texts longer than 255 characters are cut.
    return {text, static_cast<size_t>(GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION))};
  }

  void Accelerators(WORD id, std::vector<std::string>& rows) const {
    const HACCEL table = LoadAcceleratorsA(module_, MAKEINTRESOURCEA(id));
    // Without a buffer the function returns the number of entries; the second call then fills a
    // vector of just that size.
    std::vector<ACCEL> keys(CopyAcceleratorTableA(table, nullptr, 0));
    CopyAcceleratorTableA(table, keys.data(), static_cast<int>(keys.size()));
    for (const ACCEL& key : keys) {
      // Modifiers are named in a fixed order, Shift, Ctrl, Alt, so that a combination has one
      // spelling in the table.
      std::string name = key.fVirt & FSHIFT ? "Shift+" : "";
      if (key.fVirt & FCONTROL) name += "Ctrl+";
      if (key.fVirt & FALT) name += "Alt+";
      // Without FVIRTKEY the number is a character code, and the same number means something else:
      // 112 is the letter p as a character but F1 as a virtual key.
      if (!(key.fVirt & FVIRTKEY)) {
        name += "character " + std::to_string(key.key);
      } else if (key.key == VK_ESCAPE) {
        name += "Esc";
      } else if (key.key >= VK_F1 && key.key <= VK_F24) {
        // VK_F1 to VK_F24 are consecutive, so 112 gives 112 - 112 + 1, that is "F1".
        name += 'F' + std::to_string(key.key - VK_F1 + 1);
      } else {
        name += "virtual key " + std::to_string(key.key);
      }
      rows.push_back(Join({"accelerator " + std::to_string(id), name, std::to_string(key.cmd)}, " | "));
    }
  }

  /// Block b holds the strings 16 (b - 1) to 16 (b - 1) + 15, each a count and that many characters.
  void Strings(WORD block, std::vector<std::string>& rows) const {
    // From 61440 on, the strings are the framework's own messages.
    constexpr UINT kFrameworkMessages = 0xF000;
    const std::span<const BYTE> data = Data(RT_STRING, block);
    size_t at = 0;
    // Block 9 begins at string (9 - 1) * 16 = 128. The id goes up for empty places too, since an
    // absent string still takes its count of 0 in the block.
    for (UINT id = (block - 1u) * 16; at + 2 <= data.size(); ++id) {
      const WORD length = Word(data, at);
      const std::string text = Narrow(data.subspan(at + 2), length);
      // The count is in characters of two bytes: "Tolvane" takes 2 + 2 * 7 = 16 bytes.
      at += 2 + 2 * length;
      if (length && id < kFrameworkMessages) {
        // One resource string can hold several parts separated by line breaks. Each becomes a
        // field, empty ones included, which is why string 128 has gaps in its row.
        std::vector<std::string> fields = Split(text, "\n");
        fields.insert(fields.begin(), "string " + std::to_string(id));
        rows.push_back(Join(fields, " | "));
      }
    }
  }

  // A template without the extended layout: a header, then the controls, each on a boundary of 4 bytes.
  void Dialog(WORD id, std::vector<std::string>& rows) const {
    const std::span<const BYTE> data = Data(RT_DIALOG, id);
    const std::string name = "dialog " + std::to_string(id);
    // The extended layout begins with version 1 and the mark 0xFFFF, and its fields lie elsewhere.
    // Read on as the plain layout it would give nonsense, so a single row tells of it instead.
    if (Word(data, 0) == 1 && Word(data, 2) == 0xFFFF) {
      rows.push_back(name + " | in the extended layout");
      return;
    }
    const DWORD style = Dword(data, 0);
    const WORD controls = Word(data, 8);
    // The fixed part of the header takes 18 bytes: style at 0, extended style at 4, number of
    // controls at 8, then x, y, width and height from 10 on. What follows varies in length, so
    // from here on the position is carried in at.
    size_t at = 18;
    // The results are not needed, but the calls move at past the two fields; without them the
    // caption would be read from the wrong place.
    NameOrOrdinal(data, at);  // the menu
    NameOrOrdinal(data, at);  // the class
    const std::string caption = NameOrOrdinal(data, at);
    std::string frame;
    for (const auto& [bits, word] : {std::pair<DWORD, const char*>{WS_CAPTION, "caption"},
                                     {WS_SYSMENU, "system menu"},
                                     {DS_MODALFRAME, "modal frame"}}) {
      // All bits must be set, not just one: WS_CAPTION consists of two, WS_BORDER and WS_DLGFRAME,
      // and a dialog with a mere border has one of them.
      if ((style & bits) == bits) frame += (frame.empty() ? "" : ", ") + std::string(word);
    }
    std::string font = "no font";
    // The point size and the typeface are in the template only when this style is set. Reading
    // them regardless would put all the controls out of step.
    if (style & DS_SETFONT) {
      font = std::to_string(Word(data, at)) + ' ';
      at += 2;
      font += NameOrOrdinal(data, at);
    }
    rows.push_back(Join({name, caption, Size(data, 14), frame, font}, " | "));

    for (WORD control = 0; control < controls; ++control) {
      // Rounds up to the next multiple of 4: 45 becomes 48, and 48 stays. The text fields before
      // it can end on a boundary of only 2.
      at = (at + 3) & ~size_t{3};
      // A control begins with 18 fixed bytes: style at 0, extended style at 4, x, y, width and
      // height from 8 to 15, and the id at 16. Class, text and creation data follow in that order,
      // and each must be read to find the next.
      const DWORD control_style = Dword(data, at), extended_style = Dword(data, at + 4);
      const std::string rectangle = Join(
          {Number(data, at + 8), Number(data, at + 10), Number(data, at + 12), Number(data, at + 14)}, ", ");
      const std::string control_id = Number(data, at + 16);
      at += 18;
      const std::string kind = Kind(NameOrOrdinal(data, at), control_style, extended_style);
      std::string text = NameOrOrdinal(data, at);
      // An icon control has the number of its icon in place of a text: "#128" becomes "icon 128",
      // the name that the icon's own row bears.
      if (text.starts_with('#') && kind == "icon") text = "icon " + text.substr(1);
      // A control without such data has a count of 0 here, and at moves on by those 2 bytes alone.
      at += 2 + Word(data, at);  // the creation data
      rows.push_back(Join({name, kind, control_id, text, rectangle}, " | "));
    }
  }

  /// A control's class and those of its styles that the program's dialogs use, in words.
  static std::string Kind(const std::string& window_class, DWORD style, DWORD extended_style) {
    // The standard classes may be given by ordinal, 128 for buttons, 129 for edit fields and 130
    // for static controls, or by name in either case of letters. lstrcmpiA returns 0 for equal
    // names.
    if (window_class == "#128" || !lstrcmpiA(window_class.c_str(), "Button")) {
      // The low bits hold one number and not separate flags: BS_AUTORADIOBUTTON is 9 and contains
      // the bit of BS_DEFPUSHBUTTON, which is 1. So the whole masked value is compared.
      switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
          return "button";
        case BS_DEFPUSHBUTTON:
          return "default button";
        case BS_AUTOCHECKBOX:
          return "auto check box";
        case BS_GROUPBOX:
          return "group box";
        case BS_AUTORADIOBUTTON:
          return style & WS_GROUP ? "auto radio button, starts a group" : "auto radio button";
      }
      // A type without a word of its own is given by number, so it shows up in the comparison
      // rather than passing for another.
      return "button of style " + std::to_string(style & BS_TYPEMASK);
    }
    if (window_class == "#130" || !lstrcmpiA(window_class.c_str(), "Static")) {
      switch (style & SS_TYPEMASK) {
        case SS_ICON:
          return "icon";
        case SS_LEFT:
          return style & SS_NOPREFIX ? "static, no prefix" : "static";
      }
      return "static of style " + std::to_string(style & SS_TYPEMASK);
    }
    // True when the class is an edit field neither by ordinal nor by name; the rest of the
    // function deals with edit fields alone.
    if (window_class != "#129" && lstrcmpiA(window_class.c_str(), "Edit")) return "control " + window_class;
    std::vector<std::string> words = {"edit"};
    if (style & ES_MULTILINE) words.push_back("multi-line");
    if (style & ES_READONLY) words.push_back("read-only");
    // Both directions are tested first, as either test alone would also hold for a field that has
    // both. The words are added in a fixed order, which the rows of the table follow.
    if ((style & ES_AUTOHSCROLL) && (style & ES_AUTOVSCROLL)) {
      words.push_back("auto-scroll both ways");
    } else if (style & ES_AUTOHSCROLL) {
      words.push_back("auto-scroll");
    } else if (style & ES_AUTOVSCROLL) {
      words.push_back("vertical auto-scroll");
    }
    if (style & WS_VSCROLL) words.push_back("vertical scroll bar");
    if (extended_style & WS_EX_ACCEPTFILES) words.push_back("accepts files");
    return Join(words, ", ");
  }

  static WORD Word(std::span<const BYTE> data, size_t at) {
    WORD value = 0;
    // Past the end of the data the value is 0, so a template that is cut short reads as zeros
    // here. The copy also asks for no alignment of the address.
    if (at + 2 <= data.size()) std::memcpy(&value, &data[at], 2);
    return value;
  }

  static DWORD Dword(std::span<const BYTE> data, size_t at) {
    // The low word comes first: the bytes 78 56 34 12 give 0x12345678. The high word is widened
    // before the shift, since as an int a value from 0x8000 on would be shifted into the sign.
    return Word(data, at) | DWORD{Word(data, at + 2)} << 16;
  }

  /// A signed word: a control's id -1 is 0xFFFF.
  static std::string Number(std::span<const BYTE> data, size_t at) {
    return std::to_string(static_cast<short>(Word(data, at)));
  }

  static std::string Size(std::span<const BYTE> data, size_t at) {
    return Number(data, at) + 'x' + Number(data, at + 2);
  }

  static std::string Narrow(std::span<const BYTE> data, size_t length) {
    std::string text;
    // The low byte of each two-byte character is kept, which is right for characters up to 255; a
    // higher one would lose its upper half. The length counts characters, not bytes.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(Word(data, 2 * i));
    return text;
  }

  /// Nothing (one word 0), an ordinal (0xFFFF and the number, given as "#number") or a text ending in 0.
  static std::string NameOrOrdinal(std::span<const BYTE> data, size_t& at) {
    // The position is moved before the number is read, hence the - 2: with FF FF 80 00 at 30, at
    // becomes 34 and the word at 32 gives "#128".
    if (Word(data, at) == 0xFFFF) {
      at += 4;
      return '#' + std::to_string(Word(data, at - 2));
    }
    size_t length = 0;
    while (at + 2 * length < data.size() && Word(data, at + 2 * length)) ++length;
    std::string text = Narrow(data.subspan(at), length);
    // Passes the text and its closing zero: "OK" takes 6 bytes. An empty field has length 0 and
    // takes the 2 bytes of its single word.
    at += 2 * length + 2;
    return text;
  }

  HMODULE module_;
};

TEST(Resources, TheExecutableHoldsTheMenusAcceleratorsStringsAndDialogsAsDescribed) {
  const TestFolder folder;
  // Declared after the folder, so destroyed before it: the executable is unmapped by the time the
  // folder's destructor runs.
  const Resources resources(Install(folder));
  const std::vector<std::string> read = resources.Rows();
  std::vector<std::string> expected = kResources;
  // Stops at the shorter list. Rows left over on one side stay as they are and make the texts
  // below differ.
  for (size_t i = 0; i < expected.size() && i < read.size(); ++i) expected[i] = Resolve(expected[i], read[i]);
  // Compared as one text with a row on each line, so that a failure is reported as a difference
  // between lines, with surplus or missing rows in their places.
  EXPECT_EQ(Join(read, "\n"), Join(expected, "\n"));
}

}  // namespace
}  // namespace vok::test
