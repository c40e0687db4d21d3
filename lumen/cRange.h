// Ranged values, the millisecond stopwatch and small value types.
#pragma once
