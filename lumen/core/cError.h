// Error records of the library. A failing operation stores a code in its object's record and
// returns false or null; the caller reads the code back when it cares. Codes 1-22 are shared,
// each component numbers its own from 23.
#pragma once
#include <string>

class CERRORCODE {
public:
  enum {
    ERR_NONE = 0,
    ERR_POINTER_NULL = 1,
    ERR_CREATE = 2,
    ERR_SETCOOPERATIVELEVEL = 3,
    ERR_LOAD = 4,
    ERR_SAVE = 5,
    ERR_OPEN = 6,
    ERR_CLOSE = 7,
    ERR_LOCK = 8,
    ERR_LOCK_ALREADY = 9,
    ERR_UNLOCK = 10,
    ERR_UNLOCK_ALREADY = 11,
    ERR_GETCAPS = 12,
    ERR_GETDESC = 13,
    ERR_QUERYINTERFACE = 14,
    ERR_AREA_CHECK = 15,
    ERR_ZERO = 16,
    ERR_NOT_ZERO = 17,
    ERR_INVALID_FLAG = 18,
    ERR_MEMORY_ALLOCATION = 19,
    ERR_INVALID_VALUE = 20,
    ERR_GET = 21,
    ERR_SET = 22,
    ERR_FIRST_OWN = 23,  // first code of a component's own range
  };

  int GetErrorCode() const { return m_code; }
  void SetErrorCode(int code) { m_code = code; }

protected:
  int m_code = 0;
};

class CERROR : public CERRORCODE {
public:
  CERROR() = default;
  CERROR(const CERROR&) = default;
  CERROR& operator=(const CERROR&) = default;
  virtual ~CERROR() = default;

  // The entry every library operation uses: 0 clears the error.
  void SetError(int code) { SetErrorCode(code); }
  int GetError() const { return GetErrorCode(); }
  int GetErrorWrapper() const { return GetError(); }

  // Puts the text of the code into the message; an unknown code leaves it unchanged.
  virtual void SetMessage(int code);
  const std::string& GetMessageText() const { return m_message; }

  // Diagnostic fields naming where the failure happened.
  void SetClassName(const char* name) { m_className = name ? name : ""; }
  void SetLocation(const char* method, const char* sourceFile, int line);
  const std::string& GetOwnerClass() const { return m_className; }
  const std::string& GetMethodName() const { return m_methodName; }
  const std::string& GetSourceFile() const { return m_sourceFile; }
  int GetSourceLine() const { return m_line; }

  // Information line for the debugger output; the library keeps it quiet.
  void Info(const char* method, const char* format, ...)
  {
    (void)method;
    (void)format;
  }

protected:
  // Sets the message from texts[code - 23] when the code is in the component's range.
  bool SetOwnMessage(int code, const char* const* texts, int count);

private:
  friend class CERRORCONTEXT;
  std::string m_message;
  std::string m_className;
  std::string m_methodName;
  std::string m_sourceFile;
  int m_line = 0;
};

// Keeps the diagnostic fields of a record across a scope and writes them back at its end.
class CERRORCONTEXT {
public:
  explicit CERRORCONTEXT(CERROR& record);
  ~CERRORCONTEXT();
  CERRORCONTEXT(const CERRORCONTEXT&) = delete;
  CERRORCONTEXT& operator=(const CERRORCONTEXT&) = delete;

private:
  CERROR& m_record;
  std::string m_className;
  std::string m_methodName;
  std::string m_sourceFile;
  int m_line;
};

// Component error classes: each names its own codes in an ERRORCODE base and adds their texts.

struct CDGRAPHICSERRORCODE {
  enum {
    ERR_BEGINSCENE = 23,
    ERR_ENDSCENE,
    ERR_CLEAR,
    ERR_PRESENT,
    ERR_GETBACKBUFFER,
    ERR_GETRENDERTARGET,
    ERR_SETRENDERTARGET,
    ERR_RESET,
    ERR_SETDIALOGBOXMODE,
    ERR_CHECKDEVICEFORMAT,
    ERR_GETDEVICECAPS,
    ERR_LIGHTENABLE,
    ERR_SETLIGHT,
    ERR_SETTRANSFORM,
    ERR_GETTRANSFORM,
    ERR_SETMATERIAL,
    ERR_SETVIEWPORT,
  };
};
class CDGRAPHICSERROR : public CERROR, public CDGRAPHICSERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CSURFACEERRORCODE {
  enum {
    ERR_SAVETOFILE = 23,
    ERR_SAVETOFILEINMEMORY,
    ERR_DEST_RECT,
    ERR_SRC_RECT,
    ERR_SIZE,
    ERR_UPDATESURFACE,
    ERR_STRETCHRECT,
    ERR_LOADFROMFILEINMEMORY,
  };
};
class CSURFACEERROR : public CERROR, public CSURFACEERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CTEXTUREERRORCODE {
  enum {
    ERR_INVALID_FORMAT = 23,
    ERR_GETSURFACELEVEL,
    ERR_SRC_RECT,
    ERR_DEST_RECT,
    ERR_SIZE,
    ERR_SAVETOFILEINMEMORY,
  };
};
class CTEXTUREERROR : public CERROR, public CTEXTUREERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CSPRITEERRORCODE {
  enum { ERR_SETFVF = 23, ERR_DRAWPRIMITIVEUP };
};
class CSPRITEERROR : public CERROR, public CSPRITEERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CPOLYGONERRORCODE {
  enum { ERR_SETFVF = 23, ERR_DRAWINDEXEDPRIMITIVEUP, ERR_DRAWPRIMITIVEUP };
};
class CPOLYGONERROR : public CERROR, public CPOLYGONERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CBASESPRITEFONTERRORCODE {
  enum { ERR_SETTEXTURE = 23, ERR_BEGIN, ERR_END, ERR_SETTRANSFORM, ERR_DRAWTEXT };
};
class CBASESPRITEFONTERROR : public CERROR, public CBASESPRITEFONTERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CRENDERSTATEERRORCODE {
  enum { ERR_SETRENDERSTATE = 23, ERR_GETRENDERSTATE };
};
class CRENDERSTATEERROR : public CERROR, public CRENDERSTATEERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CSAMPLESTATEERRORCODE {
  enum { ERR_SETSAMPLERSTATE = 23, ERR_GETSAMPLERSTATE };
};
class CSAMPLESTATEERROR : public CERROR, public CSAMPLESTATEERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CTEXTURESTAGESTATEERRORCODE {
  enum { ERR_SETTEXTURESTAGESTATE = 23, ERR_GETTEXTURESTAGESTATE };
};
class CTEXTURESTAGETATEERROR : public CERROR, public CTEXTURESTAGESTATEERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CSPRITECURSORERRORCODE {
  enum { ERR_SHOWCURSOR = 23, ERR_SETCURSORPROPERTIES };
};
class CSPRITECURSORERROR : public CERROR, public CSPRITECURSORERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CDSOUNDERRORCODE {
  enum {
    ERR_BUFFER_CREATE = 23,
    ERR_3D_FLAG,
    ERR_STREAM_LENGTH,
    ERR_OGG_CALLBACK_OPEN,
    ERR_SETFORMAT,
    ERR_SETFORMAT_FLAG,
  };
};
class CDSOUNDERROR : public CERROR, public CDSOUNDERRORCODE {
public:
  void SetMessage(int code) override;
};

struct CDSOUNDBUFFERERRORCODE {
  enum {
    ERR_GETSTATUS = 23,
    ERR_GETCURRENTPOSITION,
    ERR_REWIND,
    ERR_VOLUME_UNSUPPORTED,
    ERR_GETVOLUME,
    ERR_SETVOLUME,
    ERR_PAN_UNSUPPORTED,
    ERR_GETPAN,
    ERR_SETPAN,
    ERR_FREQUENCY_UNSUPPORTED,
    ERR_GETFREQUENCY,
    ERR_SETFREQUENCY,
    ERR_STOP,
    ERR_PLAY,
    ERR_TIMER_CREATE,
    ERR_TIMER_NOT_CREATED,
  };
};
class CDSOUNDBUFFERERROR : public CERROR, public CDSOUNDBUFFERERRORCODE {
public:
  void SetMessage(int code) override;
};
