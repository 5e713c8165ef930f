// One running copy as far as the settings are concerned. Commands, one a
// line on stdin, each answered by one line on stdout:
//   count             "count N"   (WinCount read from the store)
//   take ADDRESS      "take 1|0"  (the bus, in one step)
//   busy              "busy 1|0"
//   give              "give"      (bus given back)
//   form NAME TOP LEFT "form"     (a window position handed back)
//   quit              "bye", then the object is released and the copy ends
//   exit              the copy ends at once through exit(), as a fatal
//                     start-up error does, without releasing by hand
// At start it prints "ready WINH COUNT". With the argument --run-object it
// uses the run's object (Init_Registry) instead of one of its own.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "core/clsRegistry.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::unique_ptr<clsRegistry> own;
    if (argc > 1 && std::string(argv[1]) == "--run-object") {
        Init_Registry();
    } else {
        own = std::make_unique<clsRegistry>();
    }
    clsRegistry& registry = own ? *own : *Registry();
    std::cout << "ready " << registry.WinH() << ' ' << registry.WinCount() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "count") {
            std::cout << "count " << registry.WinCount() << std::endl;
        } else if (command == "take") {
            int address = 0;
            in >> address;
            std::cout << "take " << (registry.TakeGpibBus(static_cast<int16_t>(address)) ? 1 : 0)
                      << std::endl;
        } else if (command == "busy") {
            std::cout << "busy " << (registry.GpibBusy() ? 1 : 0) << std::endl;
        } else if (command == "give") {
            registry.GpibBusy(false);
            std::cout << "give" << std::endl;
        } else if (command == "form") {
            std::string name;
            int top = 0, left = 0;
            in >> name >> top >> left;
            registry.FormTop(QString::fromStdString(name), top);
            registry.FormLeft(QString::fromStdString(name), left);
            std::cout << "form" << std::endl;
        } else if (command == "exit") {
            std::exit(2);
        } else if (command == "quit") {
            std::cout << "bye" << std::endl;
            break;
        } else {
            std::cout << "unknown" << std::endl;
        }
    }
    registry.release();
    return 0;
}
