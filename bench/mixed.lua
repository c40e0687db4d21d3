-- The mixed benchmark's program in Lua (see bench/MixedBench.cpp): the same loops, statement for
-- statement, the same counts and the same results. Usage: lua5.4 mixed.lua calls texts rounds floats
local calls = tonumber(arg[1]) or 1000000
local texts = tonumber(arg[2]) or 1000000
local rounds = tonumber(arg[3]) or 2000
local floats = tonumber(arg[4]) or 1000000

local function add2(a, b)
  return a * 2 + b
end

local function best(part)
  local fastest, result = math.huge, nil
  for _ = 1, 3 do
    local start = os.clock()
    result = table.pack(part())
    local t = os.clock() - start
    if t < fastest then fastest = t end
  end
  return fastest * 1000, result
end

local function callPart()
  local i, s = 0, 0
  while i < calls do
    s = s + add2(i % 100, 3)
    i = i + 1
  end
  return s
end

local function textPart()
  local i, hits = 0, 0
  while i < texts do
    if string.format("item %d of %d", i % 10, 7) == "item 3 of 7" then hits = hits + 1 end
    i = i + 1
  end
  return hits
end

local function arrayPart()
  local arr = {}
  local j = 0
  while j < 1000 do
    arr[j + 1] = j
    j = j + 1
  end
  local r, s = 0, 0
  while r < rounds do
    j = 0
    while j < 1000 do
      s = s + arr[j + 1]
      j = j + 1
    end
    r = r + 1
  end
  return s
end

local function floatPart()
  local i, a, b, c = 0, 0.0, 0.0, 1.0
  while i < floats do
    a = a + 0.25
    b = a * 2.0 - 1.0
    c = c * 0.5 + 0.125
    i = i + 1
  end
  return a, b, c
end

local ms, r
ms, r = best(callPart)
print(string.format("part call %d %.3f %d", calls, ms, r[1]))
ms, r = best(textPart)
print(string.format("part text %d %.3f %d", texts, ms, r[1]))
ms, r = best(arrayPart)
print(string.format("part array %d %.3f %d", rounds, ms, r[1]))
ms, r = best(floatPart)
print(string.format("part float %d %.3f %.2f %.2f %.4f", floats, ms, r[1], r[2], r[3]))
