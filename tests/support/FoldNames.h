// Names that only a double-byte-safe fold tells apart, for every lookup by name. Their trail bytes
// are ASCII letters or the backslash: a byte-wise fold takes "ア" (83 41) for "ヂ" (83 61),
// "セ" (83 5A) for "ホ" (83 7A), "尿" (94 41) for "蚤" (94 61) and "濃" (94 5A) for "配" (94 7A).
// Each lookup stores kFoldNames in this order, so that a wrong match would hit an earlier name.
#pragma once

namespace halvotest {

inline const char* const kFoldNames[] = {
    "ア.spt", "ヂ.spt", "セ.spt", "ホ.spt", "尿.spt", "濃.spt", "配.spt", "ソ.spt", "能.spt", "アB.spt", "ソA能.spt",
};

struct FOLDLOOKUP {
  const char* asked;
  int found;  // index into kFoldNames, -1 for none
};

inline const FOLDLOOKUP kFoldLookups[] = {
    {"ア.spt", 0},     {"ヂ.spt", 1},  {"セ.spt", 2},     {"ホ.spt", 3},
    {"尿.spt", 4},     {"蚤.spt", -1},  // not stored: only a fold of its trail byte would find "尿"
    {"濃.spt", 5},     {"配.spt", 6},  {"ソ.spt", 7},     {"能.spt", 8},
    {"ア.SPT", 0},     {"アb.spt", 9}, {"ソa能.SPT", 10},  // ASCII letters still fold
    {"ヂB.spt", -1},                                       // "アB" with its trail byte folded
    {"ソA配.spt", -1},
};

}  // namespace halvotest
