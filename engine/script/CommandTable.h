// A command group's statements: code, name, handler and quick mark in one table, made from the
// group's one list in its codes header (CommandList.h). The dispatch runs a statement through its
// group's table; the run loop asks it which statements are quick, the debugger and the tests read
// the names from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include "script/CommandList.h"
#include "script/Command.h"

// The command groups by code / 256.
enum COMMANDGROUP : int32_t {
  GROUP_GLOBAL = 0,
  GROUP_SPRITE = 1,
  GROUP_SOUND = 2,
  GROUP_STREAM = 3,
  GROUP_MIDI = 4,
  GROUP_CD = 5,
  GROUP_TEXT = 6,
  GROUP_SYSTEM = 7,
  GROUP_TIMER = 8,
  GROUP_FILE = 9,
  GROUP_INPUT = 10,
  GROUP_EDITBOX = 11,
  GROUP_RECT = 12,
  GROUP_RECTLIST = 13,
  GROUP_MOVIE = 14,
  GROUP_STRING = 15,
  GROUP_LISTSTRING = 16,
  GROUP_FUNCTION = 17,
  GROUP_MIXER = 18,
  GROUP_FONT = 19,
  GROUP_CURSOR = 20,
  GROUP_BUTTON = 21,
  GROUP_POPUP = 22,
  GROUP_MENU = 23,
  GROUP_REGISTRY = 24,
  GROUP_EMPTY_SLOT = 25,  // no group: its codes are reported as unknown statements
  GROUP_SCROLLBAR = 26,
};

constexpr int32_t GroupOf(int32_t code) { return code >> 8; }
// The code of statement number (the low byte) of a group.
constexpr int32_t CodeOf(int32_t group, int32_t number) { return group << 8 | number; }

template <class GROUP>
struct COMMANDENTRY {
  int32_t code;
  const char* name;
  int (GROUP::*run)();  // reads the statement's arguments through the group's accessors
  // Quick and self-contained (no wait, no window, no other script): may run within the run
  // loop's direct run of statements, between its housekeeping checks.
  bool quick = false;
};

// A group's table, indexed by the low byte of the code once at start. Entries of other groups or
// codes met twice are a fault of the table, caught by the table tests.
template <class GROUP>
class CCOMMANDTABLE {
public:
  template <size_t N>
  explicit CCOMMANDTABLE(const COMMANDENTRY<GROUP> (&entries)[N]) : m_Entries(entries), m_Count(N)
  {
    for (const COMMANDENTRY<GROUP>& e : entries) {
      const int low = e.code & 0xff;
      if (!m_ByLow[low]) m_ByLow[low] = &e;
    }
  }

  const COMMANDENTRY<GROUP>* Find(int32_t code) const
  {
    const COMMANDENTRY<GROUP>* e = m_ByLow[code & 0xff];
    return e && e->code == code ? e : nullptr;
  }

  // The handler of code run on group; COMMAND_UNKNOWN for a code the table lacks.
  int Run(GROUP& group, int32_t code) const
  {
    const COMMANDENTRY<GROUP>* e = Find(code);
    return e ? (group.*(e->run))() : COMMAND_UNKNOWN;
  }

  // A statement whose group has nothing bound to work on: a listed code finishes doing nothing,
  // any other is unknown.
  int Skip(int32_t code) const { return Find(code) ? COMMAND_DONE : COMMAND_UNKNOWN; }

  bool IsQuick(int32_t code) const
  {
    const COMMANDENTRY<GROUP>* e = Find(code);
    return e && e->quick;
  }

  // The statement name of a code, null for a code the table lacks (for the debugger).
  const char* NameOf(int32_t code) const
  {
    const COMMANDENTRY<GROUP>* e = Find(code);
    return e ? e->name : nullptr;
  }

  const COMMANDENTRY<GROUP>* begin() const { return m_Entries; }
  const COMMANDENTRY<GROUP>* end() const { return m_Entries + m_Count; }
  size_t size() const { return m_Count; }

private:
  const COMMANDENTRY<GROUP>* m_Entries;
  size_t m_Count;
  const COMMANDENTRY<GROUP>* m_ByLow[256] = {};
};

// The base of every command group. Execute binds the statement (BindStatement: CCOMMAND::Bind
// unless the group hides it with its own), binds what every statement of the group works on
// (BindOperands: true unless the group hides it; false: nothing to work on, and a listed code
// finishes doing nothing), then runs the handler of the code from GROUP::Table(). BASE is CCOMMAND
// or a base that two twins of one group share.
template <class GROUP, class BASE = CCOMMAND>
class CCOMMANDGROUP : public BASE {
public:
  int Execute(CSCRIPT* running) final
  {
    GROUP& group = static_cast<GROUP&>(*this);
    group.BindStatement(running);
    if (!this->statement) return COMMAND_END;
    const int32_t code = this->StatementCode();
    if (!group.BindOperands()) return GROUP::Table().Skip(code);
    return GROUP::Table().Run(group, code);
  }
  bool IsQuick(int32_t code) const final { return GROUP::Table().IsQuick(code); }
  const char* NameOf(int32_t code) const final { return GROUP::Table().NameOf(code); }
};

// One entry of a group's table from a line of its list; expands where Group names the class.
#define COMMAND_ENTRY(enumerator, code, name, handler, quick) {enumerator, #name, &Group::handler, quick},

// Defines GROUP::Table() from the group's list, in the group's source file.
#define COMMAND_TABLE(GROUP, LIST)                                      \
  const CCOMMANDTABLE<GROUP>& GROUP::Table()                            \
  {                                                                     \
    using Group = GROUP;                                                \
    static const COMMANDENTRY<GROUP> entries[] = {LIST(COMMAND_ENTRY)}; \
    static const CCOMMANDTABLE<GROUP> table(entries);                   \
    return table;                                                       \
  }
