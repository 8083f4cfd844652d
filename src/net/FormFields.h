#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The named text fields of one request, with the value conversions every endpoint shares.
class FormFields
{
public:
    FormFields &add(const QString &name, const QString &text);
    FormFields &add(const QString &name, const char *text) { return add(name, QString::fromUtf8(text)); }
    FormFields &add(const QString &name, double number);
    FormFields &add(const QString &name, int number) { return add(name, double(number)); }
    FormFields &add(const QString &name, bool flag);

    QString value(const QString &name) const;
    bool contains(const QString &name) const;
    const QList<QPair<QString, QString>> &items() const { return m_items; }

    // name=value pairs joined by "&", names and values percent-encoded.
    QByteArray encoded() const;

private:
    QList<QPair<QString, QString>> m_items;
};

// A number as decimal text in the shortest form that reads back to the same value;
// integers carry no decimal point (150 stays "150", 12.5 stays "12.5").
QString shortestNumber(double value);
