#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>

namespace tavisk {

// Where the run is when an index check fails (the day, the HRU, the reach),
// for the message; the store sets it, and an empty text says nothing.
using FaultPlace = std::string (*)();
void set_fault_place(FaultPlace describe) noexcept;

// The common extent of the arrays whose extent in one dimension is one of the
// dimension counts (the HRUs, the reaches): each such array records itself
// here when it is created and released. `bound` is that extent while every
// one of them exists with it, else 0, so that an index checked once against
// `bound` is inside every one of them.
struct CountedExtent {
    const char* count;         // the dimension count, for the messages: "mhru"
    const char* what;          // what it counts: "HRU"
    std::int32_t arrays = 0;   // arrays of the count that exist
    std::int32_t created = 0;  // of them, those created
    std::int32_t extent = 0;   // their common extent while any is created
    std::int32_t bound = 0;
};

namespace farray_detail {
// Cold paths, out of line so that the index checks in the hot loops stay small.
[[noreturn]] void index_error(const char* name, int rank, int dimension, std::int64_t index, std::int64_t extent,
                              bool created);
[[noreturn]] void already_created(const char* where, const char* name);
[[noreturn]] void not_created(const char* where, const char* name);
[[noreturn]] void out_of_memory();
[[noreturn]] void size_overflow(const char* name);
[[noreturn]] void shape_mismatch(const char* name, const char* other);
// Number of elements for the given extents, each below 1 counted as 0; stops the
// run when an extent or the byte count does not fit (a wrapped 32-bit count).
std::size_t element_count(const char* name, const std::int64_t* extents, int rank, std::size_t element_size);
// The creation of an array of a count: stops the run when its extent differs
// from that of the arrays of the count created before it; then counts it.
void counted_check(const CountedExtent& counted, const char* name, std::int64_t extent);
void counted_created(CountedExtent& counted, std::int32_t extent) noexcept;
void counted_released(CountedExtent& counted) noexcept;
[[noreturn]] void counted_index_error(const CountedExtent& counted, std::int64_t index);
// Counts every creation, release and exchange of an array's elements, so that
// a list of element addresses made once knows when it is out of date.
inline std::uint64_t layout_generation = 0;
// Asks the processor for the cache line that holds the address: a hint that
// never reads the element nor faults, whatever the address.
inline void fetch_address(std::uintptr_t address) noexcept {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(address)));
#else
    __builtin_prefetch(reinterpret_cast<const void*>(address));
#endif
}
}  // namespace farray_detail

template <class T, int Rank, CountedExtent& Counted, int Dimension>
class CountedArray;

// An array of the store: indices from 1, the first index varying fastest, one
// contiguous block. Created with a name and extents (an extent below 1 gives a
// created array without elements), released, and checked on every index.
template <class T, int Rank>
class FArray {
    static_assert(Rank >= 1 && Rank <= 3, "arrays of rank 1 to 3");

public:
    using value_type = T;
    static constexpr int rank = Rank;

    FArray() = default;
    explicit FArray(const char* name) : name_(name) {}
    FArray(const FArray&) = delete;
    FArray& operator=(const FArray&) = delete;
    FArray(FArray&& other) noexcept { swap(other); }
    FArray& operator=(FArray&& other) { swap(other); return *this; }
    ~FArray() = default;

    // Creates the array. `where` names the routine that creates it, for the
    // message when the array exists already.
    template <class... E>
    void allocate(const char* where, const char* name, E... extents) {
        static_assert(sizeof...(E) == Rank, "one extent per dimension");
        if (created_) farray_detail::already_created(where, name);
        const std::int64_t wanted[Rank] = {static_cast<std::int64_t>(extents)...};
        const std::size_t count = farray_detail::element_count(name, wanted, Rank, sizeof(T));
        if (counted_ != nullptr)
            farray_detail::counted_check(*counted_, name, std::max<std::int64_t>(wanted[counted_dimension_ - 1], 0));
        T* block = nullptr;
        if (count > 0) {
            block = new (std::nothrow) T[count]();
            if (block == nullptr) farray_detail::out_of_memory();
        }
        data_.reset(block);
        ++farray_detail::layout_generation;
        name_ = name;
        for (int d = 0; d < Rank; ++d) extent_[d] = wanted[d] < 1 ? 0 : static_cast<std::int32_t>(wanted[d]);
        stride1_ = extent_[0];
        stride2_ = static_cast<std::int64_t>(extent_[0]) * (Rank > 1 ? extent_[1] : 1);
        size_ = count;
        created_ = true;
        if (counted_ != nullptr) farray_detail::counted_created(*counted_, extent_[counted_dimension_ - 1]);
    }
    template <class... E>
    void allocate(E... extents) requires(sizeof...(E) == Rank && (std::is_integral_v<E> && ...)) {
        allocate("allocate", name_ ? name_ : "?", extents...);
    }

    // Releases the array; releasing one that is not created stops the run.
    void deallocate(const char* where = "deallocate") {
        if (!created_) farray_detail::not_created(where, name_ ? name_ : "?");
        if (counted_ != nullptr) farray_detail::counted_released(*counted_);
        data_.reset();
        ++farray_detail::layout_generation;
        for (int d = 0; d < Rank; ++d) extent_[d] = 0;
        stride1_ = 0;
        stride2_ = 0;
        size_ = 0;
        created_ = false;
    }

    bool allocated() const noexcept { return created_; }
    const char* name() const noexcept { return name_ ? name_ : "?"; }
    void set_name(const char* name) noexcept { name_ = name; }
    std::int32_t extent(int dimension) const noexcept { return extent_[dimension - 1]; }
    std::size_t size() const noexcept { return size_; }
    T* data() noexcept { return data_.get(); }
    const T* data() const noexcept { return data_.get(); }
    std::span<T> elements() noexcept { return std::span<T>(data_.get(), size_); }
    std::span<const T> elements() const noexcept { return std::span<const T>(data_.get(), size_); }

    void fill(const T& value) noexcept {
        T* p = data_.get();
        for (std::size_t k = 0; k < size_; ++k) p[k] = value;
    }
    // Copies every element of an array of the same shape.
    void copy_from(const FArray& other) {
        for (int d = 0; d < Rank; ++d)
            if (extent_[d] != other.extent_[d] || created_ != other.created_)
                farray_detail::shape_mismatch(name(), other.name());
        if (size_ > 0) {
            if constexpr (std::is_trivially_copyable_v<T>)
                std::memcpy(data_.get(), other.data_.get(), size_ * sizeof(T));
            else
                for (std::size_t k = 0; k < size_; ++k) data_[k] = other.data_[k];
        }
    }

    T& operator()(int i) requires(Rank == 1) { return data_[offset1(i)]; }
    const T& operator()(int i) const requires(Rank == 1) { return data_[offset1(i)]; }
    T& operator()(int i, int j) requires(Rank == 2) { return data_[offset2(i, j)]; }
    const T& operator()(int i, int j) const requires(Rank == 2) { return data_[offset2(i, j)]; }
    T& operator()(int i, int j, int k) requires(Rank == 3) { return data_[offset3(i, j, k)]; }
    const T& operator()(int i, int j, int k) const requires(Rank == 3) { return data_[offset3(i, j, k)]; }

    // Asks the processor to fetch the cache line of an element ahead of its
    // use; a hint only, and none for an index outside the extents.
    void prefetch(int i) const noexcept requires(Rank == 1) {
        if (inside(0, i)) fetch_line(data_.get() + (i - 1));
    }
    void prefetch(int i, int j) const noexcept requires(Rank == 2) {
        if (inside(0, i) && inside(1, j)) fetch_line(data_.get() + (i - 1) + static_cast<std::int64_t>(j - 1) * extent_[0]);
    }
    void prefetch(int i, int j, int k) const noexcept requires(Rank == 3) {
        if (inside(0, i) && inside(1, j) && inside(2, k))
            fetch_line(data_.get() + (i - 1) + static_cast<std::int64_t>(j - 1) * extent_[0] +
                       static_cast<std::int64_t>(k - 1) * stride2_);
    }
    // The same for the lines of the first `rows` elements of column j.
    void prefetch_column(int j, int rows) const noexcept requires(Rank == 2) {
        if (!inside(1, j) || rows < 1 || extent_[0] < 1) return;
        const T* first = data_.get() + static_cast<std::int64_t>(j - 1) * extent_[0];
        const T* last = first + (rows < extent_[0] ? rows : extent_[0]) - 1;
        constexpr std::size_t line = 64;
        for (auto p = reinterpret_cast<std::uintptr_t>(first) & ~(line - 1); p <= reinterpret_cast<std::uintptr_t>(last);
             p += line)
            fetch_line(reinterpret_cast<const char*>(p));
    }

    // The elements (1..extent(1), j) of a rank-2 array: contiguous.
    std::span<T> column(int j) requires(Rank == 2) {
        check(2, j);
        return std::span<T>(data_.get() + static_cast<std::int64_t>(j - 1) * stride1_, static_cast<std::size_t>(extent_[0]));
    }
    std::span<const T> column(int j) const requires(Rank == 2) {
        check(2, j);
        return std::span<const T>(data_.get() + static_cast<std::int64_t>(j - 1) * stride1_, static_cast<std::size_t>(extent_[0]));
    }

    // The first `rows` elements of column j of a rank-2 array, checked once
    // (j, and rows against the first extent): a run of sums down one column
    // then needs no check of each element.
    std::span<T> column(int j, int rows) requires(Rank == 2) {
        check(2, j);
        if (rows > 0) check(1, rows);
        return std::span<T>(data_.get() + static_cast<std::int64_t>(j - 1) * stride1_, static_cast<std::size_t>(rows > 0 ? rows : 0));
    }

private:
    template <class, int, CountedExtent&, int>
    friend class CountedArray;

    bool inside(int dimension, int index) const noexcept {
        return static_cast<std::uint32_t>(index - 1) < static_cast<std::uint32_t>(extent_[dimension]);
    }
    template <class Byte>
    static void fetch_line(const Byte* line) noexcept {
#if defined(__x86_64__)
        // The compiler drops some __builtin_prefetch calls of a row of them as
        // having no effect; the instruction itself stays.
        asm volatile("prefetcht0 %0" : : "m"(*line));
#else
        __builtin_prefetch(line);
#endif
    }
    void check([[maybe_unused]] int dimension, [[maybe_unused]] int index) const {
#ifndef TAVISK_UNCHECKED_INDEX
        if (__builtin_expect(static_cast<std::uint32_t>(index - 1) >= static_cast<std::uint32_t>(extent_[dimension - 1]), 0))
            farray_detail::index_error(name(), Rank, dimension, index, extent_[dimension - 1], created_);
#endif
    }
    std::size_t offset1(int i) const { check(1, i); return static_cast<std::size_t>(i - 1); }
    std::size_t offset2(int i, int j) const {
        check(1, i);
        check(2, j);
        // The first extent is the stride of the second index: the check has
        // loaded it already.
        return static_cast<std::size_t>((i - 1) + static_cast<std::int64_t>(j - 1) * extent_[0]);
    }
    std::size_t offset3(int i, int j, int k) const {
        check(1, i);
        check(2, j);
        check(3, k);
        return static_cast<std::size_t>((i - 1) + static_cast<std::int64_t>(j - 1) * extent_[0] +
                                        static_cast<std::int64_t>(k - 1) * stride2_);
    }
    // An array of a count keeps its place in the count's record: a swap
    // releases both arrays and creates them again with their new extents.
    void swap(FArray& other) {
        if (counted_ != nullptr && created_) farray_detail::counted_released(*counted_);
        if (other.counted_ != nullptr && other.created_) farray_detail::counted_released(*other.counted_);
        swap_contents(other);
        if (counted_ != nullptr && created_) counted_recreated();
        if (other.counted_ != nullptr && other.created_) other.counted_recreated();
    }
    void counted_recreated() {
        const std::int32_t extent = extent_[counted_dimension_ - 1];
        farray_detail::counted_check(*counted_, name(), extent);
        farray_detail::counted_created(*counted_, extent);
    }
    void swap_contents(FArray& other) noexcept {
        ++farray_detail::layout_generation;
        std::swap(data_, other.data_);
        std::swap(name_, other.name_);
        for (int d = 0; d < Rank; ++d) std::swap(extent_[d], other.extent_[d]);
        std::swap(stride1_, other.stride1_);
        std::swap(stride2_, other.stride2_);
        std::swap(size_, other.size_);
        std::swap(created_, other.created_);
    }

    std::unique_ptr<T[]> data_;
    const char* name_ = nullptr;
    std::int32_t extent_[Rank] = {};
    std::int64_t stride1_ = 0;
    std::int64_t stride2_ = 0;
    std::size_t size_ = 0;
    bool created_ = false;
    // The count whose extent the array has in dimension counted_dimension_,
    // or none: set by CountedArray for the life of the object.
    std::int8_t counted_dimension_ = 0;
    CountedExtent* counted_ = nullptr;
};

// An index of one of the things a count counts (an HRU, a reach), checked
// once, when it is made, against the common extent of the arrays of the count;
// it cannot be made otherwise. The arrays of the count take it in their
// counted dimension without a check of their own; every other index of a read
// is checked as before. It reads as its number wherever a number is wanted.
template <CountedExtent& Counted>
class CountedIndex {
public:
    explicit CountedIndex(std::int32_t index) : index_(index) {
        if (__builtin_expect(static_cast<std::uint32_t>(index - 1) >= static_cast<std::uint32_t>(Counted.bound), 0))
            farray_detail::counted_index_error(Counted, index);
    }
    operator std::int32_t() const noexcept { return index_; }
    // The number itself, for a formatted write that reads it in place.
    const std::int32_t& number() const noexcept { return index_; }

private:
    std::int32_t index_;
};

// An array whose extent in dimension `Dimension` is the count's: its creation
// fails when that extent is not the one the other arrays of the count have.
template <class T, int Rank, CountedExtent& Counted, int Dimension>
class CountedArray : public FArray<T, Rank> {
    static_assert(Dimension >= 1 && Dimension <= Rank);
    using Base = FArray<T, Rank>;
    using Index = CountedIndex<Counted>;

public:
    explicit CountedArray(const char* name) : Base(name) {
        this->counted_ = &Counted;
        this->counted_dimension_ = Dimension;
        ++Counted.arrays;
        Counted.bound = 0;
    }
    CountedArray(const CountedArray&) = delete;
    CountedArray& operator=(const CountedArray&) = delete;
    ~CountedArray() {
        if (this->created_) farray_detail::counted_released(Counted);
        --Counted.arrays;
        Counted.bound = Counted.arrays > 0 && Counted.created == Counted.arrays ? Counted.extent : 0;
    }

    using Base::operator();

    T& operator()(Index h) requires(Rank == 1) { return this->data_[h - 1]; }
    const T& operator()(Index h) const requires(Rank == 1) { return this->data_[h - 1]; }

    T& operator()(int i, Index h) requires(Rank == 2 && Dimension == 2) { return this->data_[at(i, h)]; }
    const T& operator()(int i, Index h) const requires(Rank == 2 && Dimension == 2) { return this->data_[at(i, h)]; }
    T& operator()(Index h, int j) requires(Rank == 2 && Dimension == 1) { return this->data_[at(h, j)]; }
    const T& operator()(Index h, int j) const requires(Rank == 2 && Dimension == 1) { return this->data_[at(h, j)]; }

    T& operator()(int i, int j, Index h) requires(Rank == 3 && Dimension == 3) { return this->data_[at(i, j, h)]; }
    const T& operator()(int i, int j, Index h) const requires(Rank == 3 && Dimension == 3) {
        return this->data_[at(i, j, h)];
    }
    T& operator()(int i, Index h, int k) requires(Rank == 3 && Dimension == 2) { return this->data_[at(i, h, k)]; }
    const T& operator()(int i, Index h, int k) const requires(Rank == 3 && Dimension == 2) {
        return this->data_[at(i, h, k)];
    }

    // The elements (1..extent(1), h) of a rank-2 array of the count in its
    // second dimension: contiguous, h checked when it was made.
    std::span<T> column(Index h) requires(Rank == 2 && Dimension == 2) {
        return std::span<T>(this->data_.get() + static_cast<std::int64_t>(h - 1) * this->stride1_,
                            static_cast<std::size_t>(this->extent_[0]));
    }
    using Base::column;

private:
    // The offsets of the checked reads, without the check of the counted index.
    std::size_t at(int i, int j) const {
        if constexpr (Dimension != 1) this->check(1, i);
        if constexpr (Dimension != 2) this->check(2, j);
        return static_cast<std::size_t>((i - 1) + static_cast<std::int64_t>(j - 1) * this->extent_[0]);
    }
    std::size_t at(int i, int j, int k) const {
        if constexpr (Dimension != 1) this->check(1, i);
        if constexpr (Dimension != 2) this->check(2, j);
        if constexpr (Dimension != 3) this->check(3, k);
        return static_cast<std::size_t>((i - 1) + static_cast<std::int64_t>(j - 1) * this->extent_[0] +
                                        static_cast<std::int64_t>(k - 1) * this->stride2_);
    }
};

}  // namespace tavisk
