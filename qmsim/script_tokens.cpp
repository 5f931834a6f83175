#include "qmsim/script_tokens.h"

#include <cstdio>

namespace qmsim {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string at(size_t index, const std::string& what) {
  return "column " + std::to_string(index + 1) + ": " + what;
}

}  // namespace

bool splitLine(std::string_view line, std::vector<Token>& tokens, std::string& error,
               std::string_view programDirectory) {
  tokens.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) return true;
    Token token;
    token.column = static_cast<int>(i) + 1;
    if (line[i] == '"') {
      token.quoted = true;
      const size_t start = i;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        if (c != '\\') {
          token.text.push_back(c);
          ++i;
          continue;
        }
        if (i + 1 >= n) {
          error = at(i, "a backslash ends the line inside a string");
          return false;
        }
        char e = line[i + 1];
        switch (e) {
          case '"': token.text.push_back('"'); i += 2; break;
          case '\\': token.text.push_back('\\'); i += 2; break;
          case 'n': token.text.push_back('\n'); i += 2; break;
          case 'r': token.text.push_back('\r'); i += 2; break;
          case 't': token.text.push_back('\t'); i += 2; break;
          case 'p': token.text.append(programDirectory); i += 2; break;
          case 'x': {
            int high = i + 2 < n ? hexValue(line[i + 2]) : -1;
            int low = i + 3 < n ? hexValue(line[i + 3]) : -1;
            if (high < 0 || low < 0) {
              error = at(i, "\\x needs two hex digits");
              return false;
            }
            token.text.push_back(static_cast<char>(high * 16 + low));
            i += 4;
            break;
          }
          default:
            error = at(i, std::string("unknown escape \\") +
                              (static_cast<unsigned char>(e) >= 0x20 &&
                                       static_cast<unsigned char>(e) < 0x7F
                                   ? std::string(1, e)
                                   : quote(std::string_view(&e, 1))));
            return false;
        }
      }
      if (!closed) {
        error = at(start, "the string has no closing quote");
        return false;
      }
      if (i < n && !isBlank(line[i])) {
        error = at(i, "a blank must follow the closing quote");
        return false;
      }
    } else {
      while (i < n && !isBlank(line[i])) {
        if (line[i] == '"') {
          error = at(i, "a quote inside a word (write the whole word as a string)");
          return false;
        }
        token.text.push_back(line[i]);
        ++i;
      }
    }
    tokens.push_back(std::move(token));
  }
}

std::string quote(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u >= 0x20 && u < 0x7F) {
          out.push_back(c);
        } else {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", u);
          out += hex;
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace qmsim
