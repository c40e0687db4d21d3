-- The run-loop benchmark's loop in Lua: locals, compare, add and assign, add in place.
local n = tonumber(arg[1]) or 10000000
local best = math.huge
local sum = 0
for round = 1, 3 do
  local start = os.clock()
  local i = 0
  local s = 0
  while i < n do
    s = s + i
    i = i + 1
  end
  local t = os.clock() - start
  if t < best then best = t end
  sum = s
end
print(string.format("lua: %d iterations in %.1f ms: %.2f ns per iteration (sum %d)", n, best * 1000, best * 1e9 / n, sum))
print(string.format("lua_ns_per_iteration %.3f", best * 1e9 / n))
