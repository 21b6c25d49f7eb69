// SPDX-License-Identifier: MIT
// encore-promo-server: the fixture promotion server as a program of its own, so that the game
// talks to it over the network as it talks to the real one, and carries none of it.
//
//   encore-promo-server [--fixtures DIR] [--icons DIR] [--fault NAME[:PART]]
//
// Prints "listening on BASE_URL" once it accepts connections (its log lines go to standard
// error), then serves until its standard input ends: the host closes it, or the host is gone.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/promo_server.h"

int main(int argc, char** argv) {
  // An installed server is told where its answers were installed (first: the server is made
  // with them); a built one knows its sources.
  int first = 1;
  std::string fixtures = PromoServer::defaultFixtureFolder();
  if (argc > 2 && std::strcmp(argv[1], "--fixtures") == 0) {
    fixtures = argv[2];
    first = 3;
  }
  PromoServer server(fixtures);
  for (int i = first; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--icons") == 0 && hasValue) {
      server.setIconFolder(argv[++i]);
    } else if (std::strcmp(argv[i], "--fault") == 0 && hasValue) {
      PromoServer::Fault fault{};
      std::string part;
      if (!promoFaultSpecified(argv[++i], fault, part)) {
        std::fprintf(stderr, "encore-promo-server: no fault named %s\n", argv[i]);
        return 2;
      }
      server.injectFault(fault, -1, part);
    } else {
      std::fprintf(
          stderr,
          "usage: encore-promo-server [--fixtures DIR] [--icons DIR] [--fault NAME[:PART]]\n");
      return 2;
    }
  }
  if (!server.start()) return 1;
  std::printf("listening on %s\n", server.baseUrl().c_str());
  std::fflush(stdout);
  char buffer[256];
  while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  server.stop();
  return 0;
}
