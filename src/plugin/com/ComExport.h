#pragma once

/// \file
/// Symbols of the COM-style runtime library that programs and modules link against.
#define PARVEX_COM_API __attribute__((visibility("default")))
