// The combo box and its items.
#pragma once
#include <vector>
#include "window/cControl.h"

class CCOMBOBOX;

// A combo-box property is valid while its owner has a window.
class CCOMBOBOXPROPERTY {
public:
  virtual ~CCOMBOBOXPROPERTY() = default;
  virtual void Attach(CCOMBOBOX* owner) { m_Owner = owner; }
  bool IsValid();
  CCOMBOBOX* GetOwner() const { return m_Owner; }

protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  CCOMBOBOX* m_Owner = nullptr;
  HWND m_Handle = nullptr;
};

// A property of one item: it names the item by index (-1 for none).
class CCOMBOBOXITEMPROPERTY : public CCOMBOBOXPROPERTY {
public:
  void SetIndex(int index) { m_Index = index; }
  int GetIndex() const { return m_Index; }

protected:
  int m_Index = -1;
};

class CCOMBOBOXSTRING : public CCOMBOBOXITEMPROPERTY {
public:
  static const int kBuffer = 4096;
  // The item's text, whatever its length; null when there is no such item.
  const char* Get();

private:
  std::vector<char> m_Buffer;
};

class CCOMBOBOXUSER : public CCOMBOBOXITEMPROPERTY {
public:
  LPARAM Get();
  void Set(LPARAM value);
};

class CCOMBOBOXITEM : public CCOMBOBOXPROPERTY {
public:
  CCOMBOBOXITEM() = default;
  CCOMBOBOXITEM(CCOMBOBOX* owner, int index);
  CCOMBOBOXITEM(const CCOMBOBOXITEM& other) { *this = other; }
  CCOMBOBOXITEM& operator=(const CCOMBOBOXITEM& other);
  void Attach(CCOMBOBOX* owner) override;
  int GetIndex() const { return m_Index; }
  bool Delete();
  // Inserted before this item.
  CCOMBOBOXITEM Insert(const char* text);
  CCOMBOBOXSTRING m_String;
  CCOMBOBOXUSER m_User;

private:
  int m_Index = -1;
};

class CCOMBOBOXCOUNT : public CCOMBOBOXPROPERTY {
public:
  int Get();
};

class CCOMBOBOXSEL : public CCOMBOBOXPROPERTY {
public:
  int Get();
  void Set(int index);
};

class CCOMBOBOXITEMS : public CCOMBOBOXPROPERTY {
public:
  void Attach(CCOMBOBOX* owner) override;
  CCOMBOBOXITEM Add(const char* text);
  CCOMBOBOXITEM GetAt(int index);
  // The first item whose text equals the given one by the project's case fold.
  CCOMBOBOXITEM FindByString(const char* text);
  bool DeleteAll();
  CCOMBOBOXCOUNT m_Count;
  CCOMBOBOXSEL m_Sel;
};

class CCOMBOBOX : public CWINDOWCONTROL {
public:
  CCOMBOBOX();
  ~CCOMBOBOX() override;
  bool Create(WINDOWCREATEINFO info) override;
  bool OnCommand(WPARAM wParam, LPARAM lParam);
  int GetLastId() const { return m_LastId; }
  int GetLastCode() const { return m_LastCode; }
  CCOMBOBOXITEMS m_Items;

private:
  int32_t m_LastId = 0;
  int32_t m_LastCode = 0;
};
