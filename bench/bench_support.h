// What every benchmark program shares: the tier's private server folder taken from the command
// line, the connection to it, and the peak memory of the run.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class DatabaseSession;
class TData;

class BenchBooks {
  public:
    // Takes "--server-dir DIR" (required), "--workdir DIR" (the demo's settings files; default
    // "work" beside the server folder, as the tier commands make it) and "--year YYYY" out of
    // argv, leaving the rest for Google Benchmark. Exits with a usage text when the server folder
    // is missing.
    BenchBooks(int& argc, char** argv);
    ~BenchBooks();

    // Connects to the tier's server. Exits with the reason when it holds no vouchers.
    TData& open();
    TData& data() { return *data_; }
    QString serverDir() const { return serverDir_; }
    QString workDir() const { return workDir_; }
    // The year asked for, else the last year that has vouchers.
    int year();

    // Peak resident memory of this process, in megabytes.
    static double peakRssMb();

  private:
    QString serverDir_;
    QString workDir_;
    int year_ = 0;
    std::unique_ptr<DatabaseSession> session_;
    std::unique_ptr<TData> data_;
};
