// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>

// The ways the fixture promotion server can be told to misbehave (for tests and --promo-fault).
enum class PromoFault {
  Status500,       // answers 500 with a short JSON error body
  GarbageBody,     // answers 200 with bytes that are no JSON
  OversizedBody,   // answers 200 with a body of 9 MiB, sent in chunks without a length
  CloseMidBody,    // announces the full body, sends half of it and closes the connection
  Hang,            // answers nothing until the server stops
  RedirectToFile,  // answers 302 with a file:// address of a local file
};

// The fault named on a command line ("500", "garbage", "huge", "close", "hang",
// "redirect-file"); false for another name.
inline bool promoFaultNamed(const std::string& name, PromoFault& fault) {
  static const std::pair<const char*, PromoFault> kNames[] = {
      {"500", PromoFault::Status500},      {"garbage", PromoFault::GarbageBody},
      {"huge", PromoFault::OversizedBody}, {"close", PromoFault::CloseMidBody},
      {"hang", PromoFault::Hang},          {"redirect-file", PromoFault::RedirectToFile},
  };
  for (const auto& [known, value] : kNames) {
    if (name == known) {
      fault = value;
      return true;
    }
  }
  return false;
}

// A --promo-fault value: a fault name, optionally followed by ":PART" to fail only the
// requests whose target contains PART ("500:/icons/" fails the icons and serves the lists).
inline bool promoFaultSpecified(const std::string& spec, PromoFault& fault, std::string& part) {
  const size_t colon = spec.find(':');
  part = colon == std::string::npos ? std::string() : spec.substr(colon + 1);
  return promoFaultNamed(spec.substr(0, colon), fault);
}
