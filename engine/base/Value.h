#pragma once
// A dynamically typed value (bool, number, string, vector or map), the currency
// of property lists and other loosely typed engine data.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    static const Value Null;

    Value();
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(bool v);
    Value& operator=(int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(std::string&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);

    // Same type and same contents; numbers of different types are not equal.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Numbers convert with truncation toward zero, clamped to the int range (NaN: 0).
    // Strings are read as numbers from their leading text ("1.5px" -> 1.5);
    // "true" / "false" read as 1 / 0; anything else as 0.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // False for NONE, zero, "", "0" (or any text reading as zero) and "false".
    bool asBool() const;
    // Numbers in their shortest exact form ("12", "0.5", "-0"), bools as
    // "true" / "false"; "" for NONE, vectors and maps.
    std::string asString() const;

    // For a value of another type, the const overloads return a shared empty
    // container; the mutable ones first turn this value into an empty one, so
    // the reference always belongs to this value.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;

    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }
    // Readable, deterministic dump (map keys sorted) for logs and test failures.
    std::string getDescription() const;

private:
    void clear();
    void copyFrom(const Value& other);
    void moveFrom(Value&& other) noexcept;

    Type _type = Type::NONE;
    union {
        bool boolVal;
        int intVal;
        float floatVal;
        double doubleVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
    } _field;
};

}  // namespace cocos2d
