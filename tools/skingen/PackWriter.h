#pragma once

#include <QDir>
#include <QFont>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include "Drawing.h"

namespace skingen {

// Collects the keys of one INI file, section by section in the order they first appear.
class IniText {
  public:
    void Add(const QString& section, const QString& key, const QString& value);
    bool Write(const QString& path) const;

  private:
    QStringList sections_;
    QVector<QStringList> lines_;
};

// Writes one skin pack: each picture once into the folder, and its entry.
class SkinWriter {
  public:
    SkinWriter(const QString& folder, double scale, const Palette& palette);

    const Palette& Colours() const { return palette_; }
    double Scale() const { return scale_; }

    void Picture(const QString& section, const QString& key, const QString& file, const QRectF& box,
                 const Draw& draw, int page = -1);
    void Empty(const QString& section, const QString& key);
    void Layout(const QString& section, const QString& key, const QList<double>& numbers);
    // Numbers for a dialog, which no set scales.
    void Unscaled(const QString& section, const QString& key, const QList<int>& numbers);

    // The setting file; a prefix names the pictures from another folder.
    bool Write(const QString& path, const QString& prefix) const;
    bool WriteRegion(const QString& path) const;

  private:
    struct Entry {
        QString Section;
        QString Key;
        QString File;
        QRectF Box;
        int Page = -1;
        QString Raw;
    };

    QString folder_;
    double scale_;
    Palette palette_;
    QSet<QString> drawn_;
    QVector<Entry> entries_;
};

// Writes one language pack; places and font sizes follow the set's scale.
class LanguageWriter {
  public:
    enum class Place { Centred, Left, Right, CentredOn };

    LanguageWriter(double scale, const QString& face, int globalPoints);

    void Global(const QColor& up, const QColor& down);
    // A label placed in a box: its text centred in it, or starting at its left edge, or
    // ending at its right edge, vertically in its middle.
    void Label(const QString& section, const QString& key, const QString& text, const QRectF& box,
               Place place, double points, bool bold, const QColor& up = QColor(),
               const QColor& down = QColor());
    // A text alone, or with its own released colour for a label outside the window.
    void Text(const QString& section, const QString& key, const QString& text,
              const QColor& up = QColor());
    bool Write(const QString& path) const { return ini_.Write(path); }

  private:
    double scale_;
    QString face_;
    IniText ini_;
    int globalPoints_;
};

QString ToDecimalColour(const QColor& colour);

}  // namespace skingen
