// Serves a folder as the desktop's preview does, for the browser tests: prints the port, then the
// address under which each further path is served, and serves until its input ends.
#include <iostream>
#include <string>

#include "player/PresentationServer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: serve_preview folder [file...]\n";
        return 2;
    }
    tavelo::player::PresentationServer server(argv[1]);
    try {
        server.Start(0);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << server.Port() << "\n";
    for (int i = 2; i < argc; ++i) std::cout << server.Files().UrlFor(argv[i]).value_or("") << "\n";
    std::cout.flush();
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    server.Stop();
    return 0;
}
