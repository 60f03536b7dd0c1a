// Writes a generated broker statement (ofx_statement.h) for measuring import-ofx by hand:
//   make_ofx_statement COUNT FILE [xml]
//   /usr/bin/time -v kestra import-ofx FILE --create
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "ofx_statement.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_ofx_statement COUNT FILE [xml]\n";
    return 1;
  }
  const bool xml = argc > 3 && std::string(argv[3]) == "xml";
  std::ofstream out(argv[2], std::ios::binary);
  out << kestra::bench::OfxStatement(std::atoll(argv[1]), xml);
  return out ? 0 : 2;
}
