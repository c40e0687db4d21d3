// Resource identifiers shared by the resource script and the engine.
#pragma once
